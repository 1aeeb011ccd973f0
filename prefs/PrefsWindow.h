#pragma once

#include "framework/Window.h"

// The preferences dialog: the notification setting "useGrowl", enabled only when the Growl
// tool is installed, and a "Launch" option whose state lives only in the window.
class PrefsWindow : public Window {
  Q_OBJECT

 public:
  // The address that the Growl label shows and opens.
  static inline const QString kGrowlHomePage = QStringLiteral("http://growl.info/");

  PrefsWindow();

  void LoadValuesFromDisc();
  void WriteValuesToDisc();

 protected:
  void Open() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void UseGrowlCheckBox_Open();
  void PushButton1_Action();
  void PushButton2_Action();
};

class PrefsWindow* PrefsWindow();

#pragma once

#include "framework/Picture.h"
#include "framework/Window.h"

class Listbox;
class MVPHPDebugManager;
class QLabel;
class QToolButton;
class Timer;

// The Debug Console: every debug message and trace row, newest first, under a status line.
class MainDebugWindow : public Window {
  Q_OBJECT

 public:
  MainDebugWindow();

  void SetManager(MVPHPDebugManager* manager) { myManager = manager; }
  void ShowString(int kind, const QString& text);
  void ShowString(int kind, const PicturePtr& picture, const QString& text);
  void ShowMessage(const QString& text);
  // Shows the listen switch as off, after a start of the listener failed.
  void ResetSwitch();

  void toogleListenButton_MouseDown();
  void Timer1_Action();

 protected:
  bool CancelClose(bool appQuitting) override { return !appQuitting; }

 private:
  MVPHPDebugManager* myManager = nullptr;
  Listbox* myList;
  QLabel* myInfoField;
  QLabel* myHelpText;
  QToolButton* mySwitch;
  Timer* myTimer;
};

class MainDebugWindow* MainDebugWindow();

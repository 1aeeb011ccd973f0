#pragma once

#include "framework/Window.h"

class QLabel;
class Timer;

// The splash window at launch and the About window: the product name and version on the
// product's red. It closes itself two seconds after it opened, on any key, or on "Done".
class SplashScreen : public Window {
  Q_OBJECT

 public:
  static constexpr int kWidth = 548;
  static constexpr int kHeight = 238;
  static constexpr int kCloseAfterMs = 2000;

  SplashScreen();

 protected:
  void Open() override;
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  // The window's KeyDown: any key closes it, whatever the modifiers.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void BevelButton1_Action();
  bool StaticText2_MouseDown();
  void Timer1_Action();
  void StaticText4_Open();

  QLabel* myVersionLabel;
  QLabel* myPageLabel;
  Timer* myTimer;
};

// The window's implicit instance; a new one opens (shows itself) at once.
class SplashScreen* SplashScreen();

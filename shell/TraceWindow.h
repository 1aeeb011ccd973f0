#pragma once

#include "framework/Window.h"

class QLabel;
class QPlainTextEdit;

// The "Major Problem" window: reports a failure that cannot be handled where it happens, to the
// system log and on screen, and offers a support mail or quitting. It does not block its caller.
class TraceWindow : public Window {
  Q_OBJECT

 public:
  TraceWindow();

  void ShowError(const QString& reason, const QString& explanation);
  void ShowError(const QString& message);

 private:
  void PrepareButton_Action();
  void PushButton1_Action();

  QLabel* myReasonField = nullptr;
  QLabel* myExplanationField = nullptr;
  QPlainTextEdit* myTraceField = nullptr;
};

class TraceWindow* TraceWindow();

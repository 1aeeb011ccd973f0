#pragma once

#include "framework/Window.h"

// The "Major Problem" window: reports a failure that cannot be handled where it happens.
class TraceWindow : public Window {
  Q_OBJECT

 public:
  TraceWindow();

  void ShowError(const QString& reason, const QString& explanation);
  void ShowError(const QString& message);
};

class TraceWindow* TraceWindow();

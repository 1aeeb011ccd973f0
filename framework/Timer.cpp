/*
 * Wraps a QTimer whose single-shot flag and running state follow the mode; each mode change, and
 * each period change while running, restarts the countdown.
 */
#include "framework/Timer.h"

#include "framework/Application.h"

Timer::Timer(QObject* parent) : QObject(parent) {
  myTimer.setInterval(1000);
  connect(&myTimer, &QTimer::timeout, this, [this] {
    // Mode drops to off before Action runs, so a handler that sets single mode again starts a
    // fresh shot.
    if (myMode == ModeSingle)
      myMode = ModeOff;
    Application::Guarded([this] { Q_EMIT Action(); });
  });
}

void Timer::SetMode(int mode) {
  if (mode == myMode)
    return;
  myMode = mode;
  restart();
}

void Timer::SetPeriod(int milliseconds) {
  myTimer.setInterval(milliseconds);
  if (myTimer.isActive())
    restart();
}

void Timer::Reset() { restart(); }

void Timer::restart() {
  myTimer.stop();
  if (myMode == ModeOff)
    return;
  myTimer.setSingleShot(myMode == ModeSingle);
  myTimer.start();
}

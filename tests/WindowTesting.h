#pragma once

#include "framework/Window.h"

#include <QApplication>
#include <QPointer>
#include <QTest>

namespace WindowTesting {

// Closes every window of class W for good, then builds a new one through its accessor, shows it
// and waits until it is the active window. An old window that will not go ends the test run.
template <class W>
W* freshInstance(W* (*accessor)()) {
  QList<QPointer<W>> old;
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* window = qobject_cast<W*>(widget))
      old << window;
  for (const QPointer<W>& window : old)
    window->Close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  for (const QPointer<W>& window : old)
    if (window)
      qFatal("an earlier '%s' window would not close", qPrintable(window->windowTitle()));
  W* window = accessor();
  window->Show();
  if (!QTest::qWaitForWindowActive(window))
    qWarning("'%s' did not become the active window", qPrintable(window->windowTitle()));
  return window;
}

}  // namespace WindowTesting

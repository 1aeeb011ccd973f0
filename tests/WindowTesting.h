#pragma once

#include "framework/Window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <functional>

namespace WindowTesting {

// Closes the window and waits until it is gone; false when it refused to close or stayed.
inline bool closeForGood(Window* window) {
  QPointer<Window> gone(window);
  if (!window->Close())
    return false;
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return gone.isNull() || QTest::qWaitFor([&] { return gone.isNull(); });
}

// Closes every window of class W for good, then builds a new one through its accessor, shows it
// and waits until it is the active window. An old window that will not go ends the test run.
template <class W>
W* freshInstance(W* (*accessor)()) {
  QList<QPointer<W>> old;
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* window = qobject_cast<W*>(widget))
      old << window;
  for (const QPointer<W>& window : old)
    if (window && !closeForGood(window))
      qFatal("an earlier '%s' window would not close", qPrintable(window->windowTitle()));
  W* window = accessor();
  window->Show();
  if (!QTest::qWaitForWindowActive(window))
    qWarning("'%s' did not become the active window", qPrintable(window->windowTitle()));
  return window;
}

// The text a control shows: a label's, a button's caption, an edit field's.
inline QString textOf(const QWidget* control, const QString& otherwise = QStringLiteral("<no text>")) {
  if (!control)
    return QStringLiteral("<no such control>");
  if (auto* label = qobject_cast<const QLabel*>(control))
    return label->text();
  if (auto* button = qobject_cast<const QAbstractButton*>(control))
    return button->text();
  if (auto* field = qobject_cast<const QLineEdit*>(control))
    return field->text();
  if (auto* area = qobject_cast<const QPlainTextEdit*>(control))
    return area->toPlainText();
  return otherwise;
}

// Runs the application's event loop from start until the application ends it (by Quit or down
// the crash path), closing whatever it shows modally on the way out; the loop's exit code.
inline int runUntilQuit(QObject* context, const std::function<void()>& start) {
  QTimer dismiss;
  QObject::connect(&dismiss, &QTimer::timeout, context, [] {
    if (QWidget* modal = QApplication::activeModalWidget())
      modal->close();
  });
  dismiss.start(50);
  QTimer::singleShot(0, context, start);
  QTimer::singleShot(20000, context, [] { QCoreApplication::exit(99); });
  return QCoreApplication::exec();
}

}  // namespace WindowTesting

#include "shell/TraceWindow.h"

#include "framework/Platform.h"

TraceWindow::TraceWindow() { setWindowTitle(QStringLiteral("Major Problem")); }

class TraceWindow* TraceWindow() { return ImplicitInstance<class TraceWindow>(); }

void TraceWindow::ShowError(const QString& reason, const QString& explanation) {
  Platform::SystemLog(1, QStringLiteral("Ostrel crashed : Reason ") + reason);
  Platform::SystemLog(1, QStringLiteral("Ostrel crashed : Explanation ") + explanation);
  Show();
}

void TraceWindow::ShowError(const QString& message) {
  Platform::SystemLog(1, QStringLiteral("Ostrel crashed : ") + message);
  ShowError(message, QString());
}

#pragma once

#include <QObject>

class QSocketNotifier;

// Ends the application at once on SIGTERM, SIGINT and SIGHUP (kill, Ctrl-C in a terminal, a
// session that ends). The signal handler only notes the signal; whichever event loop runs, a
// nested one too, then raises Terminating, so that writes still held back are made, and the
// process ends by the same signal. There is no Close event, no form and no dialog on this path:
// message boxes raised meanwhile go to standard error.
class TerminationSignals : public QObject {
  Q_OBJECT

 public:
  // Sets the handlers, once per process; a signal that the process was started ignoring (as
  // nohup does for SIGHUP) stays ignored.
  static void Install();
  // The one object, made on first use; a child of the Qt application.
  static TerminationSignals* Instance();

 Q_SIGNALS:
  // The process ends right after the connected slots have returned.
  void Terminating();

 private:
  explicit TerminationSignals(QObject* parent);
  void listen(int fd);
  [[noreturn]] void endBy(int signalNumber);

  QSocketNotifier* myNotifier = nullptr;
};

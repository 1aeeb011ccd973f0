#pragma once

#include <QObject>

class QSocketNotifier;

// Ends the application at once on SIGTERM, SIGINT and SIGHUP (kill, Ctrl-C in a terminal, a
// session that ends). The signal handler only notes the signal; whichever event loop runs, a
// nested one too, then raises Terminating, so that writes still held back are made, and the
// process ends by the same signal. There is no Close event, no form and no dialog on this path:
// message boxes raised meanwhile go to standard error.
// Whatever holds the process up, it still ends: a second termination signal, or the grace
// running out after the first (the event loop never took it, or what it runs for the end does
// not return), ends it by the signal's default action, with no held-back write made.
class TerminationSignals : public QObject {
  Q_OBJECT

 public:
  // Seconds between the first termination signal and the end by its default action.
  static constexpr unsigned kGraceSeconds = 5;

  // Sets the handlers; a signal that the process was started ignoring (as nohup does for
  // SIGHUP) stays ignored. They stay until Uninstall or until the one object goes away.
  static void Install();
  // Gives the signals back the handling they had before Install. A signal noted meanwhile that
  // no event loop took ends the process now, by its default action.
  static void Uninstall();
  // The one object, made on first use; a child of the Qt application.
  static TerminationSignals* Instance();

  // For tests: the grace, at least one second.
  static void SetGraceSeconds(unsigned seconds);
  static unsigned GraceSeconds();

  ~TerminationSignals() override;

 Q_SIGNALS:
  // The process ends right after the connected slots have returned.
  void Terminating();

 private:
  explicit TerminationSignals(QObject* parent);
  void listen(int fd);
  [[noreturn]] void endBy(int signalNumber);

  QSocketNotifier* myNotifier = nullptr;
};

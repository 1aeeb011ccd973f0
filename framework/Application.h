#pragma once

#include <QApplication>
#include <exception>

class RuntimeException;

// The application object of the framework: the event loop, the version record, the Open and
// Close events and the last stop of every exception that no handler catches.
class Application : public QApplication {
  Q_OBJECT

 public:
  Application(int& argc, char** argv);
  ~Application() override;

  // The registered application object, or nullptr before one exists.
  static Application* Current();

  // Raises Open once the event loop runs, then runs the loop until Quit.
  int Run();
  // Ends the application with the given exit code after raising Close.
  void Quit(int exitCode = 0);
  bool IsQuitting() const { return myQuitting; }

  // Runs fn and routes whatever it throws into the crash path, so no exception crosses Qt's
  // event loop. Slots connected to Qt signals that may throw go through this.
  template <class F>
  static void Guarded(F&& fn) {
    try {
      fn();
    } catch (...) {
      if (Current())
        Current()->handleUncaught(std::current_exception());
    }
  }

  bool notify(QObject* receiver, QEvent* event) override;

  // The version record.
  int MajorVersion = 0;
  int MinorVersion = 0;
  int BugVersion = 0;
  int StageCode = 3;
  int NonReleaseVersion = 0;
  QString LongVersion;
  QString ShortVersion;

 protected:
  virtual void Open() {}
  virtual void Close() {}
  // Given the uncaught exception as one of the framework's kinds (nullptr when it was none);
  // returns True when it counts as handled.
  virtual bool UnhandledException(const RuntimeException* e);

 private:
  void handleUncaught(std::exception_ptr error);

  bool myQuitting = false;
  bool myClosed = false;
};

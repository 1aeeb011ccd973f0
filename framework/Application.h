#pragma once

#include <QApplication>
#include <QHash>
#include <QPointer>
#include <exception>
#include <functional>
#include <memory>

class MenuBar;
class QMenuBar;
class RuntimeException;

// The application object of the framework: the event loop, the version record, the menu bar and
// the application's menu handlers, the Open and Close events, quitting, and the last stop of
// every exception that no handler catches.
class Application : public QApplication {
  Q_OBJECT

 public:
  // The Qt application; Current() answers it once the subclass has registered it.
  Application(int& argc, char** argv);
  ~Application() override;

  // The registered application object, or nullptr before one exists.
  static Application* Current();

  // Raises Open once the event loop runs, then runs the loop until Quit; returns the exit code.
  int Run();

  // Ends the application with the given exit code. From the call on, IsQuitting answers True:
  // the flag that every window's CancelClose reads. While an Operation runs, the quit waits for
  // the last one to end; then it raises Close (once) and closes the windows. A window that
  // refuses holds the quit up until the next Operation ends or Quit is asked for again.
  void Quit(int exitCode = 0);
  bool IsQuitting() const { return myQuitting; }

  // Marks an operation that a quit must wait for, such as a form's post that runs the event loop
  // while it waits: a quit asked for meanwhile goes on once the last such operation has ended.
  class Operation {
   public:
    Operation();
    ~Operation();
    Operation(const Operation&) = delete;
    Operation& operator=(const Operation&) = delete;
  };

  // The menu bar of the application: on macOS the platform's own, elsewhere the tree that the
  // application's windows show.
  class MenuBar* MenuBar() const;
  void SetMenuBar(class MenuBar* menuBar);

  // Binds the application's handler to the menu item with this name; it runs when the front
  // window has no handler of its own for the item. The handler's result is not read.
  void AddMenuHandler(const QString& itemName, std::function<bool()> handler);
  std::function<bool()> MenuHandler(const QString& itemName) const { return myMenuHandlers.value(itemName); }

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

 Q_SIGNALS:
  // Raised by every Quit before it goes on: what runs meanwhile (a request over the network, say)
  // can end soon, so that no peer holds the quit up for long.
  void QuitAsked();

 protected:
  // Makes this the application object that Current() answers.
  void Register();

  virtual void Open() {}
  virtual void Close() {}
  // Given the uncaught exception as one of the framework's kinds (nullptr when it was none);
  // returns True when it counts as handled.
  virtual bool UnhandledException(const RuntimeException* e);

  // A quit that the platform asks for (a session ending, the macOS application menu) goes
  // through Quit like every other.
  bool event(QEvent* event) override;

 private:
  void handleUncaught(std::exception_ptr error);
  void goOnQuitting();

  QPointer<class MenuBar> myMenuBar;
  std::unique_ptr<QMenuBar> myPlatformMenuBar;
  QHash<QString, std::function<bool()>> myMenuHandlers;
  int myOperations = 0;
  int myExitCode = 0;
  bool myQuitting = false;
  // A quit held up by an operation or by a window that refused to close.
  bool myQuitWaiting = false;
  bool myClosed = false;
  bool myExited = false;
  bool myInCrashPath = false;
};

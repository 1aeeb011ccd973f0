#include "framework/Application.h"

#include "framework/MenuBar.h"
#include "framework/RuntimeException.h"

#include <QMenuBar>
#include <QTimer>
#include <QWidget>

namespace {
Application* theApplication = nullptr;
}

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
  // The application ends only through Quit, never because its last visible window closed
  // (a lone "Major Problem" window, say).
  setQuitOnLastWindowClosed(false);
}

Application::~Application() {
  if (theApplication == this)
    theApplication = nullptr;
  // Menus are widgets: they go while the Qt application still stands.
  myPlatformMenuBar.reset();
  delete myMenuBar.data();
}

Application* Application::Current() { return theApplication; }

void Application::Register() { theApplication = this; }

int Application::Run() {
  // The default window, shown before the loop runs, stays in front of the windows Open shows.
  QList<QPointer<QWidget>> defaultWindows;
  for (QWidget* window : QApplication::topLevelWidgets())
    if (window->isVisible())
      defaultWindows.append(window);
  QTimer::singleShot(0, this, [this, defaultWindows] {
    Guarded([this] { Open(); });
    for (const QPointer<QWidget>& window : defaultWindows) {
      if (window && window->isVisible()) {
        window->raise();
        window->activateWindow();
      }
    }
  });
  // A quit that ended the application before its event loop ran (a failure at start-up).
  if (myExited)
    return myExitCode;
  return exec();
}

class MenuBar* Application::MenuBar() const { return myMenuBar.data(); }

void Application::SetMenuBar(class MenuBar* menuBar) {
  myPlatformMenuBar.reset();
  myMenuBar = menuBar;
#ifdef Q_OS_MACOS
  // A menu bar without a parent window is the application-wide one of macOS.
  if (menuBar)
    myPlatformMenuBar.reset(menuBar->NewView(nullptr));
#endif
}

void Application::AddMenuHandler(const QString& itemName, std::function<bool()> handler) {
  myMenuHandlers.insert(itemName, std::move(handler));
}

void Application::Quit(int exitCode) {
  myExitCode = exitCode;
  myQuitting = true;
  Q_EMIT QuitAsked();
  goOnQuitting();
}

void Application::goOnQuitting() {
  if (myExited)
    return;
  myQuitWaiting = true;
  if (myOperations > 0)
    return;
  myQuitWaiting = false;
  if (!myClosed) {
    myClosed = true;
    Guarded([this] { Close(); });
    // Close may have ended the application on the crash path.
    if (myExited)
      return;
  }
  const QWidgetList windows = QApplication::topLevelWidgets();
  for (QWidget* candidate : windows) {
    const QPointer<QWidget> window(candidate);
    if (window && window->isVisible() && !window->close()) {
      myQuitWaiting = true;
      return;
    }
  }
  myExited = true;
  exit(myExitCode);
}

Application::Operation::Operation() {
  if (Application* app = Current())
    ++app->myOperations;
}

Application::Operation::~Operation() {
  Application* app = Current();
  if (!app || --app->myOperations > 0 || !app->myQuitWaiting)
    return;
  // Once the operation's own handler has returned.
  QTimer::singleShot(0, app, [app] { app->goOnQuitting(); });
}

bool Application::event(QEvent* event) {
  if (event->type() == QEvent::Quit) {
    Quit(0);
    return true;
  }
  return QApplication::event(event);
}

bool Application::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    handleUncaught(std::current_exception());
    return true;
  }
}

bool Application::UnhandledException(const RuntimeException* e) {
  qCritical("Unhandled exception: %s", e ? e->what() : "(unknown)");
  return false;
}

void Application::handleUncaught(std::exception_ptr error) {
  if (myInCrashPath) {
    // The crash path under way ends the application; a failure while it waits for the user
    // does not start a second one.
    VisitRuntimeException(error, [](const RuntimeException* e) {
      qCritical("Unhandled exception on the crash path: %s", e ? e->what() : "(unknown)");
      return true;
    });
    return;
  }
  myInCrashPath = true;
  const bool handled =
      VisitRuntimeException(error, [this](const RuntimeException* e) { return UnhandledException(e); });
  myInCrashPath = false;
  if (!handled)
    std::terminate();
}

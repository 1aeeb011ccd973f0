#include "framework/Application.h"

#include "framework/RuntimeException.h"

#include <QTimer>

namespace {
Application* theApplication = nullptr;
}

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
  theApplication = this;
  // The application ends only through Quit, never because its last visible window closed
  // (a lone "Major Problem" window, say).
  setQuitOnLastWindowClosed(false);
}

Application::~Application() {
  if (theApplication == this)
    theApplication = nullptr;
}

Application* Application::Current() { return theApplication; }

int Application::Run() {
  QTimer::singleShot(0, this, [this] { Guarded([this] { Open(); }); });
  return exec();
}

void Application::Quit(int exitCode) {
  myQuitting = true;
  if (!myClosed) {
    myClosed = true;
    Guarded([this] { Close(); });
  }
  exit(exitCode);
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
  const bool handled =
      VisitRuntimeException(error, [this](const RuntimeException* e) { return UnhandledException(e); });
  if (!handled)
    std::terminate();
}

#include "framework/Application.h"

#include "framework/RuntimeException.h"

#include <QTimer>
#include <new>
#include <stdexcept>

namespace {
Application* theApplication = nullptr;
}

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
  theApplication = this;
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
  bool handled = false;
  try {
    std::rethrow_exception(error);
  } catch (const RuntimeException& e) {
    handled = UnhandledException(&e);
  } catch (const std::bad_alloc&) {
    const OutOfMemoryException e(QStringLiteral("out of memory"));
    handled = UnhandledException(&e);
  } catch (const std::out_of_range& ex) {
    const OutOfBoundsException e(QString::fromUtf8(ex.what()));
    handled = UnhandledException(&e);
  } catch (const std::exception& ex) {
    const RuntimeException e(QString::fromUtf8(ex.what()));
    handled = UnhandledException(&e);
  } catch (...) {
    handled = UnhandledException(nullptr);
  }
  if (!handled)
    std::terminate();
}

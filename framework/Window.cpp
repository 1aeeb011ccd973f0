#include "framework/Window.h"

#include "framework/Application.h"

#include <QCloseEvent>
#include <QEventLoop>

Window::Window(QWidget* parent) : QWidget(parent, Qt::Window) {
  setAttribute(Qt::WA_DeleteOnClose);
}

void Window::Show() {
  show();
  raise();
  activateWindow();
}

void Window::Hide() { hide(); }

void Window::ShowModal() {
  QPointer<Window> self(this);
  setWindowModality(Qt::ApplicationModal);
  if (ModalHook()) {
    Show();
    ModalHook()(this);
    if (self && isHidden())
      setWindowModality(Qt::NonModal);
    return;
  }
  QEventLoop loop;
  connect(this, &Window::hidden, &loop, &QEventLoop::quit);
  connect(this, &QObject::destroyed, &loop, &QEventLoop::quit);
  Show();
  loop.exec();
  if (self)
    setWindowModality(Qt::NonModal);
}

std::function<void(Window*)>& Window::ModalHook() {
  static std::function<void(Window*)> hook;
  return hook;
}

bool Window::Close() { return close(); }

void Window::RaiseOpen() {
  if (myOpened)
    return;
  Application::Guarded([this] { Open(); });
  myOpened = true;
}

void Window::closeEvent(QCloseEvent* event) {
  const Application* app = Application::Current();
  const bool quitting = app && app->IsQuitting();
  bool refuse = false;
  Application::Guarded([&] { refuse = CancelClose(quitting); });
  if (refuse) {
    event->ignore();
    return;
  }
  if (myHidesOnClose && !quitting) {
    hide();
    event->ignore();
    return;
  }
  Application::Guarded([this] { Closed(); });
  event->accept();
}

void Window::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  Q_EMIT hidden();
}

void Window::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  if (myOpened)
    Application::Guarded([this] { Moved(); });
}

void Window::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (myOpened)
    Application::Guarded([this] { Resized(); });
}

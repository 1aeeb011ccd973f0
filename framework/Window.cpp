#include "framework/Window.h"

#include "framework/Application.h"
#include "framework/MenuBar.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QMenuBar>
#include <QMultiHash>

namespace {

// The geometry a control got when it made room for the menu bar.
const char* const kRoomMadeProperty = "vetranoRoomForMenuBar";

}  // namespace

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
  // The modality of a window on screen changes only when it is shown again.
  if (isVisible() && windowModality() != Qt::ApplicationModal)
    hide();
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
  if (testAttribute(Qt::WA_DeleteOnClose))
    myClosing = true;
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

namespace {

QMultiHash<QString, std::function<std::function<bool()>(Window*)>>& classMenuHandlers() {
  static QMultiHash<QString, std::function<std::function<bool()>(Window*)>> handlers;
  return handlers;
}

}  // namespace

void Window::addClassMenuHandler(const QString& itemName, ClassMenuHandler handler) {
  classMenuHandlers().insert(itemName, std::move(handler));
}

std::function<bool()> Window::MenuHandler(const QString& itemName) {
  const auto& handlers = classMenuHandlers();
  for (auto it = handlers.constFind(itemName); it != handlers.constEnd() && it.key() == itemName; ++it)
    if (std::function<bool()> handler = it.value()(this))
      return handler;
  return {};
}

void Window::SetMenuBar(class MenuBar* menuBar) {
  if (!menuBar)
    return;
  if (!myMenuBarView)
    myMenuBarView = menuBar->NewView(this);
  makeRoomForMenuBar();
}

void Window::makeRoomForMenuBar() {
  if (myMenuBarView->isNativeMenuBar())
    return;
  const int barHeight = myMenuBarView->sizeHint().height();
  myMenuBarView->setGeometry(0, 0, width(), barHeight);
  myMenuBarView->raise();
  const QList<QWidget*> controls = findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
  for (QWidget* control : controls) {
    if (control == myMenuBarView || control->isWindow())
      continue;
    QRect geometry = control->geometry();
    // A control that the layout step did not place again has its room already.
    if (control->property(kRoomMadeProperty).toRect() == geometry)
      continue;
    const bool reachesBottom = geometry.bottom() >= height() - 1;
    geometry.translate(0, barHeight);
    if (reachesBottom)
      geometry.setHeight(qMax(0, geometry.height() - barHeight));
    control->setGeometry(geometry);
    control->setProperty(kRoomMadeProperty, geometry);
  }
}

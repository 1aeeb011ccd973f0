#include "framework/Window.h"

#include "framework/Application.h"
#include "framework/Keyboard.h"
#include "framework/MenuBar.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPushButton>

#include <algorithm>
#include <vector>

namespace {

// Frontmost first. Destroyed windows leave null pointers behind, dropped on the next look.
std::vector<QPointer<Window>>& windowList() {
  static std::vector<QPointer<Window>> theList;
  std::erase_if(theList, [](const QPointer<Window>& w) { return w.isNull(); });
  return theList;
}

void bringToFront(Window* window) {
  auto& list = windowList();
  std::erase(list, QPointer<Window>(window));
  list.insert(list.begin(), QPointer<Window>(window));
}

bool clickable(const QAbstractButton* button) { return button && button->isVisible() && button->isEnabled(); }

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

void Window::SetCancelButton(QAbstractButton* button) { myCancelButton = button; }

int Window::WindowCount() { return int(windowList().size()); }

Window* Window::WindowAt(int index) {
  const auto& list = windowList();
  return index >= 0 && index < int(list.size()) ? list[size_t(index)].data() : nullptr;
}

void Window::RaiseOpen() {
  if (myOpened)
    return;
  Application::Guarded([this] { Open(); });
  myOpened = true;
}

void Window::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow())
    bringToFront(this);
}

void Window::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  bringToFront(this);
}

void Window::keyPressEvent(QKeyEvent* event) {
  const QString key = Keyboard::KeyString(*event);
  if (!key.isEmpty()) {
    bool handled = false;
    Application::Guarded([&] { handled = KeyDown(key); });
    if (handled) {
      event->accept();
      return;
    }
    // A bare Return or Escape reaches the buttons; with Shift, Ctrl or Alt held it is some other
    // command of the focused control (a line break in a text field, say).
    const bool plain = !(event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
    const QChar code = plain ? key.at(0) : QChar();
    QAbstractButton* button = nullptr;
    if (code == Keyboard::kReturn || code == Keyboard::kEnter) {
      const auto buttons = findChildren<QPushButton*>();
      const auto isDefault = std::find_if(buttons.begin(), buttons.end(),
                                          [](const QPushButton* b) { return b->isDefault(); });
      if (isDefault != buttons.end())
        button = *isDefault;
    } else if (code == Keyboard::kEscape) {
      button = myCancelButton;
    }
    if (clickable(button)) {
      button->click();
      event->accept();
      return;
    }
  }
  QWidget::keyPressEvent(event);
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

QMultiHash<QString, Window::ClassMenuHandler>& Window::classMenuHandlers() {
  static QMultiHash<QString, ClassMenuHandler> handlers;
  return handlers;
}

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
  if (myMenuBarView->isNativeMenuBar())
    return;
  const int barHeight = myMenuBarView->sizeHint().height();
  myMenuBarView->setGeometry(0, 0, width(), barHeight);
  myMenuBarView->raise();
  setContentsMargins(0, barHeight, 0, 0);
}

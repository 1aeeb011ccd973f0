/*
 * Implements the framework's top-level window. It keeps a frontmost-first list of live windows,
 * updated on show and on activation. It turns Qt's close, key, move and resize events into the
 * framework's virtual events through Application::Guarded. It shows windows modally with a local
 * event loop or a test hook, resolves class-wide menu handlers by item name, and places new
 * windows beside another one. Moved and Resized fire only after RaiseOpen has run Open, and a
 * close asks CancelClose first and can turn into hiding.
 */
#include "framework/Window.h"

#include "framework/Application.h"
#include "framework/Keyboard.h"
#include "framework/MenuBar.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>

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
  // Removing before inserting keeps each window in the list once, so a window shown again moves to
  // the front instead of appearing twice.
  std::erase(list, QPointer<Window>(window));
  list.insert(list.begin(), QPointer<Window>(window));
}

bool clickable(const QAbstractButton* button) { return button && button->isVisible() && button->isEnabled(); }

// Between windows placed side by side, and between a window and what it must leave in sight.
constexpr int kPlacementGap = 10;

QMargins frameMarginsOf(const QWidget* w) {
  const QRect frame = w->frameGeometry();
  const QRect inner = w->geometry();
  // Each margin is how far the frame reaches past the client area on that side.
  return QMargins(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                  frame.bottom() - inner.bottom());
}

// Unlike qBound, the lower bound wins where the bounds cross.
int clamped(int value, int lowest, int highest) { return std::max(lowest, std::min(value, highest)); }

}  // namespace

Window::Window(QWidget* parent) : QWidget(parent, Qt::Window) {
  // Closing destroys the window unless HideInsteadOfClosing clears this attribute.
  setAttribute(Qt::WA_DeleteOnClose);
}

void Window::Show() {
  show();
  raise();
  activateWindow();
}

void Window::Hide() { hide(); }

void Window::ShowModal() {
  // self turns null if the window is destroyed while the hook or the loop runs, so the later calls
  // are skipped.
  QPointer<Window> self(this);
  // The modality of a window on screen changes only when it is shown again.
  if (isVisible() && windowModality() != Qt::ApplicationModal)
    hide();
  setWindowModality(Qt::ApplicationModal);
  if (ModalHook()) {
    Show();
    ModalHook()(this);
    // Modality goes back to none only when the hook left the window hidden; a window it left on
    // screen stays modal.
    if (self && isHidden())
      setWindowModality(Qt::NonModal);
    return;
  }
  QEventLoop loop;
  connect(this, &Window::hidden, &loop, &QEventLoop::quit);
  // Destruction also ends the loop, so exec does not wait on a window that is gone.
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
  // An index out of range gives nullptr.
  return index >= 0 && index < int(list.size()) ? list[size_t(index)].data() : nullptr;
}

void Window::RaiseOpen() {
  if (myOpened)
    return;
  Application::Guarded([this] { Open(); });
  // Set only after Open returns; until then moveEvent and resizeEvent raise nothing.
  myOpened = true;
}

void Window::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // Activation makes the window frontmost, as showing it does.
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
    // The key string's first character tells Return, Enter or Escape; with a modifier held, code
    // stays null and no button is looked up.
    const QChar code = plain ? key.at(0) : QChar();
    QAbstractButton* button = nullptr;
    if (code == Keyboard::kReturn || code == Keyboard::kEnter) {
      // findChildren searches all descendants, and the first default push button in that order is
      // used.
      const auto buttons = findChildren<QPushButton*>();
      const auto isDefault = std::find_if(buttons.begin(), buttons.end(),
                                          [](const QPushButton* b) { return b->isDefault(); });
      if (isDefault != buttons.end())
        button = *isDefault;
    } else if (code == Keyboard::kEscape) {
      button = myCancelButton;
    }
    // With no button, or a hidden or disabled one, the key goes on to QWidget.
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
  // Without a current Application, quitting is false.
  const bool quitting = app && app->IsQuitting();
  bool refuse = false;
  Application::Guarded([&] { refuse = CancelClose(quitting); });
  if (refuse) {
    event->ignore();
    return;
  }
  // Hiding replaces closing only while the application is not quitting; while it quits the close
  // goes through and Closed runs.
  if (myHidesOnClose && !quitting) {
    hide();
    event->ignore();
    return;
  }
  Application::Guarded([this] { Closed(); });
  event->accept();
  // myClosing is set only for a window that will be deleted, so ImplicitInstance makes a new
  // instance rather than returning this one.
  if (testAttribute(Qt::WA_DeleteOnClose))
    myClosing = true;
}

void Window::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  // ShowModal's loop quits on this signal.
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

void Window::PlaceClearOf(const QWidget* other, const QRect& keepClear) {
  if (!other)
    return;
  const QRect beside = other->frameGeometry();
  // Uses the screen under the centre of other, else the screen other reports; without a screen
  // with room, nothing moves.
  const QScreen* screen = QGuiApplication::screenAt(beside.center());
  if (!screen)
    screen = other->screen();
  if (!screen || screen->availableGeometry().isEmpty())
    return;
  // A window that was never shown has no frame yet; the window manager gave other the best guess.
  QMargins margins = frameMarginsOf(this);
  if (margins.isNull())
    margins = frameMarginsOf(other);
  // Placement works in frame sizes, so the margins are added here and removed from the result
  // before resizing.
  const QRect placed = Placement(size().grownBy(margins), minimumSize().grownBy(margins), beside, keepClear,
                                 screen->availableGeometry());
  const QSize inner = placed.size().shrunkBy(margins);
  if (inner != size())
    resize(inner);
  move(placed.topLeft());
}

QRect Window::Placement(QSize frame, QSize minimum, const QRect& beside, const QRect& keepClear,
                        const QRect& available) {
  // Cutting the frame to the available size keeps lastLeft and lastTop at or after the available
  // left and top.
  frame = frame.boundedTo(available.size());
  const int lastLeft = available.right() + 1 - frame.width();
  const int lastTop = available.bottom() + 1 - frame.height();
  const auto fits = [&](int left) { return left >= available.left() && left <= lastLeft; };
  // Both side placements keep beside's top, moved into range.
  const int top = clamped(beside.top(), available.top(), lastTop);
  // Example: available 0 to 1919 wide, beside from 100 to 899, frame 600 wide: right is 910 and
  // lastLeft is 1320, so the window goes at x 910.
  if (const int right = beside.right() + 1 + kPlacementGap; fits(right))
    return QRect(QPoint(right, top), frame);
  if (const int left = beside.left() - kPlacementGap - frame.width(); fits(left))
    return QRect(QPoint(left, top), frame);
  const int left = clamped(beside.left(), available.left(), lastLeft);
  // Below keepClear by the gap; the window keeps its full height there when its bottom still fits.
  const int below = keepClear.bottom() + 1 + kPlacementGap;
  if (below <= lastTop)
    return QRect(QPoint(left, below), frame);
  const int room = available.bottom() + 1 - below;
  // Otherwise the window is shortened to the room left below, if that room is not less than the
  // minimum height.
  if (room > 0 && room >= minimum.height())
    return QRect(QPoint(left, below), QSize(frame.width(), room));
  // A screen too short to leave it in sight: as low as the window goes.
  return QRect(QPoint(left, lastTop), frame);
}

std::function<bool()> Window::MenuHandler(const QString& itemName) {
  const auto& handlers = classMenuHandlers();
  // Handlers for this name are tried in turn; the first that returns a function, which is one
  // whose class matches this window, is used.
  for (auto it = handlers.constFind(itemName); it != handlers.constEnd() && it.key() == itemName; ++it)
    if (std::function<bool()> handler = it.value()(this))
      return handler;
  return {};
}

void Window::SetMenuBar(class MenuBar* menuBar) {
  if (!menuBar)
    return;
  // The view is made once; later calls only lay it out again.
  if (!myMenuBarView)
    myMenuBarView = menuBar->NewView(this);
  // A native menu bar takes no room in the window.
  if (myMenuBarView->isNativeMenuBar())
    return;
  const int barHeight = myMenuBarView->sizeHint().height();
  myMenuBarView->setGeometry(0, 0, width(), barHeight);
  myMenuBarView->raise();
  // The top margin keeps contentsRect below the drawn bar.
  setContentsMargins(0, barHeight, 0, 0);
}

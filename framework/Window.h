#pragma once

#include <QMultiHash>
#include <QPointer>
#include <QWidget>

#include <functional>

class QAbstractButton;
class MenuBar;
class QMenuBar;

// A top-level window with the framework's events. The application's windows are single
// implicit instances (see ImplicitInstance), their controls are child objects found by name.
class Window : public QWidget {
  Q_OBJECT

 public:
  explicit Window(QWidget* parent = nullptr);

  void Show();
  void Hide();
  // Shows the window application-modal and returns once it is hidden or closed.
  void ShowModal();
  // When set, ShowModal shows the window and calls this in place of waiting for the user, so
  // that tests can see the modal window without running a modal loop.
  static std::function<void(Window*)>& ModalHook();
  // Asks the window to close; false when CancelClose refused.
  bool Close();

  // The control (or any named child object) with the given name, or nullptr.
  template <class T = QWidget>
  T* Control(const QString& name) const {
    return findChild<T*>(name);
  }

  // Raises Open once; the implicit-instance accessor calls it right after construction.
  void RaiseOpen();
  bool IsOpen() const { return myOpened; }
  // True once a close was accepted for a window that is destroyed on close: it is on its way
  // out, and its implicit-instance accessor makes a new one.
  bool IsClosing() const { return myClosing; }

  // Binds a handler method of every window of class W to the menu item with this name: choosing
  // the item from such a window's menu bar, or while it is the front window, runs the method.
  // The result is not read.
  template <class W>
  static void AddMenuHandler(const QString& itemName, bool (W::*handler)()) {
    addClassMenuHandler(itemName, [handler](Window* window) -> std::function<bool()> {
      W* typed = qobject_cast<W*>(window);
      if (!typed)
        return {};
      return [typed, handler] { return (typed->*handler)(); };
    });
  }
  // This window's handler for the menu item, or an empty function.
  std::function<bool()> MenuHandler(const QString& itemName);

  // Shows the menu tree in the window. Call it at the start of the window's layout step and
  // place the controls inside contentsRect(): a menu bar drawn in the window (every platform
  // but macOS) runs across its top and leaves that out.
  void SetMenuBar(class MenuBar* menuBar);

  // The button that Escape clicks when KeyDown leaves the key alone. Return clicks the
  // window's default push button (QPushButton::setDefault) the same way.
  void SetCancelButton(QAbstractButton* button);

  // Puts a window that is not yet on screen beside other, clear of keepClear (a part of other, in
  // screen coordinates), within the room of other's screen: see Placement.
  void PlaceClearOf(const QWidget* other, const QRect& keepClear);
  // Where a window whose frame is frame (no smaller than minimum) goes on available, given
  // another window's frame beside and a part of it, keepClear, that must stay in sight: to the
  // right of beside where there is room, else to its left, else below keepClear, as short as
  // needed to fit there but no shorter than minimum. Cut to available, never outside it.
  static QRect Placement(QSize frame, QSize minimum, const QRect& beside, const QRect& keepClear,
                         const QRect& available);

  // The framework's window list, frontmost first: the windows that exist, in the order they
  // were last shown or activated. Index 0 is the front window.
  static int WindowCount();
  static Window* WindowAt(int index);

 Q_SIGNALS:
  void hidden();

 protected:
  virtual void Open() {}
  virtual void Moved() {}
  virtual void Resized() {}
  // True keeps the window open. appQuitting tells whether the application is quitting.
  virtual bool CancelClose(bool appQuitting) {
    Q_UNUSED(appQuitting);
    return false;
  }
  // Raised when the window really closes.
  virtual void Closed() {}
  // A key pressed in the window that no control took, as a key string (framework/Keyboard.h).
  // True when handled.
  virtual bool KeyDown(const QString& key) {
    Q_UNUSED(key);
    return false;
  }

  // For windows that keep their contents for the whole session: a close hides the window,
  // except while the application quits.
  void HideInsteadOfClosing() {
    setAttribute(Qt::WA_DeleteOnClose, false);
    myHidesOnClose = true;
  }

  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  using ClassMenuHandler = std::function<std::function<bool()>(Window*)>;
  static QMultiHash<QString, ClassMenuHandler>& classMenuHandlers();
  static void addClassMenuHandler(const QString& itemName, ClassMenuHandler handler);

  QPointer<QMenuBar> myMenuBarView;
  bool myOpened = false;
  bool myHidesOnClose = false;
  QPointer<QAbstractButton> myCancelButton;
  bool myClosing = false;
};

// The framework's single implicit instance of a window class: created (and opened) on first use,
// created anew after the previous one was closed and destroyed.
template <class T>
T* ImplicitInstance() {
  static QPointer<T> instance;
  if (!instance || instance->IsClosing()) {
    instance = new T();
    instance->RaiseOpen();
  }
  return instance.data();
}

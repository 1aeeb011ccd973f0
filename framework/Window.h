#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class QAbstractButton;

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

  // The button that Escape clicks when KeyDown leaves the key alone. Return clicks the
  // window's default push button (QPushButton::setDefault) the same way.
  void SetCancelButton(QAbstractButton* button);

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
  bool myOpened = false;
  bool myHidesOnClose = false;
  QPointer<QAbstractButton> myCancelButton;
};

// The framework's single implicit instance of a window class: created (and opened) on first use,
// created anew after the previous one was closed and destroyed.
template <class T>
T* ImplicitInstance() {
  static QPointer<T> instance;
  if (!instance) {
    instance = new T();
    instance->RaiseOpen();
  }
  return instance.data();
}

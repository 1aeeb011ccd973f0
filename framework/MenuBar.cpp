#include "framework/MenuBar.h"

#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>

namespace {

// Follows the user's keys and clicks, to know where the user came from when a view's menus
// open. A menu session starts with a press on a view and ends when no menu is open any more;
// the command chosen from a menu runs while the menu hides, before the session ends.
class MenuSession : public QObject {
 public:
  static MenuSession& Watching() {
    static QPointer<MenuSession> session;
    if (!session) {
      session = new MenuSession(qApp);
      qApp->installEventFilter(session);
    }
    return *session;
  }

  bool IsOpen() const { return myOpen; }
  QWidget* Target() const { return myTarget; }
  QWidget* BarWindow() const { return myOpen ? myBarWindow.data() : nullptr; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::KeyPress:
        if (watched->isWidgetType())
          pressed(static_cast<QWidget*>(watched), event->type() == QEvent::MouseButtonPress);
        break;
      case QEvent::Hide:
        if (myOpen && qobject_cast<QMenu*>(watched))
          endWhenNoMenuIsOpen();
        break;
      default:
        break;
    }
    return false;
  }

 private:
  explicit MenuSession(QObject* parent) : QObject(parent) {}

  void pressed(QWidget* widget, bool click) {
    if (qobject_cast<QMenuBar*>(widget)) {
      if (click)
        start(widget->window());
      return;
    }
    QWidget* window = widget->window();
    // A menu's own keys and clicks choose; they are not work in a window.
    if (window->windowType() != Qt::Popup)
      myLastWorkedIn = window;
  }

  void start(QWidget* barWindow) {
    QWidget* from = myLastWorkedIn && myLastWorkedIn->isVisible() ? myLastWorkedIn.data() : barWindow;
    myTarget = from->focusWidget();
    myBarWindow = barWindow;
    myOpen = true;
    // A press beside the menus' titles opens none.
    endWhenNoMenuIsOpen();
  }

  void endWhenNoMenuIsOpen() {
    QTimer::singleShot(0, this, [this] {
      if (!QApplication::activePopupWidget()) {
        myOpen = false;
        myTarget = nullptr;
        myBarWindow = nullptr;
      }
    });
  }

  QPointer<QWidget> myLastWorkedIn;
  QPointer<QWidget> myTarget;
  QPointer<QWidget> myBarWindow;
  bool myOpen = false;
};

}  // namespace

QMenuBar* MenuBar::NewView(QWidget* parent) {
  MenuSession::Watching();
  auto* view = new QMenuBar(parent);
  view->setObjectName(Name());
  for (int i = 0; i < Count(); ++i)
    view->addAction(Item(i)->Action());
  myViews.append(view);
  return view;
}

QList<QMenuBar*> MenuBar::Views() const {
  QList<QMenuBar*> views;
  for (const QPointer<QMenuBar>& view : myViews)
    if (view)
      views.append(view.data());
  return views;
}

void MenuBar::ItemAppended(MenuItem* item) {
  for (QMenuBar* view : Views())
    view->addAction(item->Action());
}

QWidget* MenuBar::BarWindow() { return MenuSession::Watching().BarWindow(); }

QWidget* MenuBar::EditTarget() {
  const MenuSession& session = MenuSession::Watching();
  return session.IsOpen() ? session.Target() : QApplication::focusWidget();
}

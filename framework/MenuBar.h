#pragma once

#include "framework/MenuItem.h"

#include <QList>
#include <QPointer>

class QMenuBar;
class QWidget;

// The root of a menu tree: its items are the menus, in the order they stand in the bar. The
// tree is shown through views, Qt menu bars that share its actions and menus, so a change to
// the tree (an item removed, say) shows in every view at once.
class MenuBar : public MenuItem {
  Q_OBJECT

 public:
  MenuBar() = default;

  // A new view of the tree: a menu bar in parent, or the application-wide menu bar of the
  // platform when parent is nullptr (the caller owns that one).
  QMenuBar* NewView(QWidget* parent);
  QList<QMenuBar*> Views() const;

  // The widget that the standard Edit commands act on. A view drawn in a window is reached by
  // clicking it, which makes its window the active one: a command chosen from its menus acts on
  // the widget that has the focus in the window the user last typed or clicked in (the field
  // being edited in another window, say). Otherwise, the focused widget. nullptr when none.
  static QWidget* EditTarget();
  // The window whose menu bar the menus now open were opened from with the mouse, whichever
  // window is active; nullptr when no such menu is open (a shortcut, the platform's own bar).
  static QWidget* BarWindow();

 protected:
  void ItemAppended(MenuItem* item) override;

 private:
  QList<QPointer<QMenuBar>> myViews;
};

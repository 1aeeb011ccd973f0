#include "framework/ListboxAccessibleCell.h"

#include "framework/Listbox.h"

#include <QWidget>

ListboxAccessibleCell::ListboxAccessibleCell(Listbox* list, const QModelIndex& index)
    : myList(list), myIndex(index) {}

bool ListboxAccessibleCell::isValid() const { return myList && myIndex.isValid(); }

QWindow* ListboxAccessibleCell::window() const {
  return myList ? myList->window()->windowHandle() : nullptr;
}

QAccessibleInterface* ListboxAccessibleCell::parent() const {
  return myList ? QAccessible::queryAccessibleInterface(myList.data()) : nullptr;
}

QString ListboxAccessibleCell::text(QAccessible::Text t) const {
  if (!isValid() || (t != QAccessible::Name && t != QAccessible::Value))
    return {};
  return myIndex.data(Qt::AccessibleTextRole).toString();
}

QRect ListboxAccessibleCell::rect() const {
  if (!isValid())
    return {};
  const QRect local = myList->visualRect(myIndex);
  return QRect(myList->viewport()->mapToGlobal(local.topLeft()), local.size());
}

QAccessible::State ListboxAccessibleCell::state() const {
  QAccessible::State state;
  if (!isValid()) {
    state.invalid = true;
    return state;
  }
  state.selectable = true;
  state.selected = isSelected();
  const QRect shown = myList->visualRect(myIndex);
  state.offscreen = !shown.intersects(myList->viewport()->rect());
  return state;
}

void* ListboxAccessibleCell::interface_cast(QAccessible::InterfaceType type) {
  if (type == QAccessible::TableCellInterface)
    return static_cast<QAccessibleTableCellInterface*>(this);
  return nullptr;
}

bool ListboxAccessibleCell::isSelected() const {
  return isValid() && myList->selectionModel()->isSelected(myIndex);
}

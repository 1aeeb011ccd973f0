/*
 * Answers assistive technology's questions about one Listbox cell, reading each answer live from
 * the list through a persistent model index, so the cell keeps naming its own row while rows above
 * it come and go. Once the list is destroyed or the row removed, the cell reports itself invalid
 * and gives no text or place.
 */
#include "framework/ListboxAccessibleCell.h"

#include "framework/Listbox.h"
#include "framework/ListboxAccessible.h"
#include "framework/ShownText.h"

#include <QWidget>

ListboxAccessibleCell::ListboxAccessibleCell(Listbox* list, const QModelIndex& index)
    : ListboxAccessibleLeaf(list), myIndex(index) {}

bool ListboxAccessibleCell::isValid() const { return myList && myIndex.isValid(); }

QString ListboxAccessibleCell::text(QAccessible::Text t) const {
  // Name and Value give the same text; every other kind is empty.
  if (!isValid() || (t != QAccessible::Name && t != QAccessible::Value))
    return {};
  return ShownText::ForAssistiveTechnology(myIndex.data(Qt::AccessibleTextRole).toString());
}

QRect ListboxAccessibleCell::rect() const {
  if (!isValid())
    return {};
  // visualRect is in viewport coordinates; only its top left is mapped to the screen, and the size
  // is kept.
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
  // Offscreen when no part of the cell lies inside the viewport, as after scrolling past it.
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

QList<QAccessibleInterface*> ListboxAccessibleCell::columnHeaderCells() const {
  // Only a ListboxAccessible parent can supply the heading; any other parent gives none.
  const auto* table = isValid() ? dynamic_cast<const ListboxAccessible*>(parent()) : nullptr;
  QAccessibleInterface* header = table ? table->HeaderCell(myIndex.column()) : nullptr;
  if (!header)
    return {};
  return {header};
}

#pragma once

#include "framework/ListboxAccessibleLeaf.h"

#include <QPersistentModelIndex>

// One cell of a Listbox as assistive technology sees it: its text (the model's accessible text,
// as ShownText::ForAssistiveTechnology hands it over), its place, its column's heading and
// whether its row is selected.
class ListboxAccessibleCell : public ListboxAccessibleLeaf, public QAccessibleTableCellInterface {
 public:
  ListboxAccessibleCell(Listbox* list, const QModelIndex& index);

  bool isValid() const override;
  QString text(QAccessible::Text t) const override;
  QRect rect() const override;
  QAccessible::Role role() const override { return QAccessible::Cell; }
  QAccessible::State state() const override;
  void* interface_cast(QAccessible::InterfaceType type) override;

  bool isSelected() const override;
  QList<QAccessibleInterface*> columnHeaderCells() const override;
  QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
  int columnIndex() const override { return myIndex.column(); }
  int rowIndex() const override { return myIndex.row(); }
  int columnExtent() const override { return 1; }
  int rowExtent() const override { return 1; }
  QAccessibleInterface* table() const override { return parent(); }

 private:
  QPersistentModelIndex myIndex;
};

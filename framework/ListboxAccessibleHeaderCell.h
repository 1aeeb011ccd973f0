#pragma once

#include "framework/ListboxAccessibleLeaf.h"

// A column heading of a Listbox as assistive technology sees it: the heading's text, where the
// heading row shows it. Valid while the list shows its heading row.
class ListboxAccessibleHeaderCell : public ListboxAccessibleLeaf {
 public:
  ListboxAccessibleHeaderCell(Listbox* list, int column) : ListboxAccessibleLeaf(list), myColumn(column) {}

  int Column() const { return myColumn; }

  bool isValid() const override;
  QString text(QAccessible::Text t) const override;
  QRect rect() const override;
  QAccessible::Role role() const override { return QAccessible::ColumnHeader; }
  QAccessible::State state() const override;

 private:
  int myColumn;
};

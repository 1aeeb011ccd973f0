#pragma once

#include <QStyledItemDelegate>

class Listbox;

// Draws a Listbox's cells with the colours its owner chooses (the list's CellBackgroundPaint
// and CellTextPaint), on one line, never wrapped or elided.
class ListboxDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  explicit ListboxDelegate(Listbox* list);

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

 private:
  Listbox* myList;
};

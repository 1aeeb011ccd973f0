#include "framework/ListboxDelegate.h"

#include "framework/Listbox.h"

ListboxDelegate::ListboxDelegate(Listbox* list) : QStyledItemDelegate(list), myList(list) {}

void ListboxDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
  QStyledItemDelegate::initStyleOption(option, index);
  option->features &= ~QStyleOptionViewItem::WrapText;
  option->textElideMode = Qt::ElideNone;
  // Rows are selected whole; a focus frame around one cell would only add noise.
  option->state &= ~QStyle::State_HasFocus;
  if (myList->CellBackgroundPaint) {
    const QColor background = myList->CellBackgroundPaint(index);
    if (background.isValid())
      option->backgroundBrush = background;
  }
  if (myList->CellTextPaint) {
    const QColor text = myList->CellTextPaint(index);
    if (text.isValid())
      option->palette.setColor(QPalette::Text, text);
  }
}

/*
 * Answers for one column heading, reading its text from the model's horizontal header data and its
 * place from the list's QHeaderView. It turns invalid once the heading row is hidden or the column
 * no longer exists, and then gives no text and an empty rect.
 */
#include "framework/ListboxAccessibleHeaderCell.h"

#include "framework/Listbox.h"

#include <QHeaderView>

bool ListboxAccessibleHeaderCell::isValid() const {
  return myList && myList->HasHeading() && myColumn >= 0 && myColumn < myList->model()->columnCount();
}

QString ListboxAccessibleHeaderCell::text(QAccessible::Text t) const {
  if (!isValid() || t != QAccessible::Name)
    return {};
  return myList->model()->headerData(myColumn, Qt::Horizontal, Qt::DisplayRole).toString();
}

QRect ListboxAccessibleHeaderCell::rect() const {
  if (!isValid())
    return {};
  const QHeaderView* header = myList->horizontalHeader();
  const QPoint topLeft = header->viewport()->mapToGlobal(QPoint(header->sectionViewportPosition(myColumn), 0));
  // The height is the header viewport's, so the rect spans the whole heading row.
  return {topLeft, QSize(header->sectionSize(myColumn), header->viewport()->height())};
}

QAccessible::State ListboxAccessibleHeaderCell::state() const {
  QAccessible::State state;
  if (!isValid())
    state.invalid = true;
  return state;
}

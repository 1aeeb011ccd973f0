/*
 * Presents a Listbox to assistive technology as a table whose children are the column headings,
 * while the heading row shows, followed by the body cells in row-major order. Headings and cells
 * are made on first request, registered with QAccessible and cached by id; a cached cell is reused
 * only while it still stands at the place asked for. Any model change drops the body cells, and
 * the destructor deletes both caches. Row selection is passed to the list's selection model with
 * whole-row flags.
 */
#include "framework/ListboxAccessible.h"

#include "framework/Listbox.h"
#include "framework/ListboxAccessibleCell.h"
#include "framework/ListboxAccessibleHeaderCell.h"

#include <QHeaderView>

ListboxAccessible::ListboxAccessible(Listbox* list) : QAccessibleWidget(list, QAccessible::Table) {}

ListboxAccessible::~ListboxAccessible() {
  // Every id registered here is deleted, body cells first and then headings, so no cached
  // interface stays registered once its table is gone.
  dropCells();
  for (const QAccessible::Id id : std::as_const(myHeaderCells))
    QAccessible::deleteAccessibleInterface(id);
}

// Answers only for objects whose class name is Listbox; for any other class it returns nullptr and
// makes no interface.
QAccessibleInterface* ListboxAccessible::Factory(const QString& className, QObject* object) {
  if (className == QLatin1String("Listbox") && object && object->isWidgetType())
    return new ListboxAccessible(static_cast<Listbox*>(object));
  return nullptr;
}

Listbox* ListboxAccessible::list() const { return static_cast<Listbox*>(widget()); }

// Deleting an id through QAccessible destroys that interface, so any cell pointer handed out
// earlier must not be used after this runs.
void ListboxAccessible::dropCells() const {
  for (const QAccessible::Id id : std::as_const(myCells))
    QAccessible::deleteAccessibleInterface(id);
  myCells.clear();
}

// Tools that ask for the table interface get this object; every other interface type falls back to
// the widget's.
void* ListboxAccessible::interface_cast(QAccessible::InterfaceType type) {
  if (type == QAccessible::TableInterface)
    return static_cast<QAccessibleTableInterface*>(this);
  return QAccessibleWidget::interface_cast(type);
}

int ListboxAccessible::rowCount() const { return list()->model()->rowCount(); }

int ListboxAccessible::columnCount() const { return list()->model()->columnCount(); }

int ListboxAccessible::headerCount() const { return list()->HasHeading() ? columnCount() : 0; }

// Headings come first: with a heading row, 3 columns and 2 rows, childCount is 3 + 2 * 3 = 9.
int ListboxAccessible::childCount() const { return headerCount() + rowCount() * columnCount(); }

// Indexes below the heading count are headings, the rest run row by row. With a heading row and 3
// columns, index 7 becomes 7 - 3 = 4, which is row 1, column 1. A list with no columns has no
// children.
QAccessibleInterface* ListboxAccessible::child(int index) const {
  const int columns = columnCount();
  const int headers = headerCount();
  if (index < 0 || columns == 0)
    return nullptr;
  if (index < headers)
    return HeaderCell(index);
  index -= headers;
  return cellAt(index / columns, index % columns);
}

// The inverse of child: a heading gives its column, since headings come first, and a cell gives
// headings + row * columns + column from its own current row and column. Any other role gives -1.
int ListboxAccessible::indexOfChild(const QAccessibleInterface* child) const {
  if (!child)
    return -1;
  if (child->role() == QAccessible::ColumnHeader) {
    const auto* header = dynamic_cast<const ListboxAccessibleHeaderCell*>(child);
    return header && header->isValid() ? header->Column() : -1;
  }
  if (child->role() != QAccessible::Cell)
    return -1;
  auto* cell = const_cast<QAccessibleInterface*>(child)->tableCellInterface();
  return cell ? headerCount() + cell->rowIndex() * columnCount() + cell->columnIndex() : -1;
}

// x and y are global. The header's viewport is tried first, so a point over the heading row always
// names a heading or nothing and never falls through to the rows.
QAccessibleInterface* ListboxAccessible::childAt(int x, int y) const {
  const QHeaderView* header = list()->horizontalHeader();
  if (list()->HasHeading()) {
    const QPoint inHeader = header->viewport()->mapFromGlobal(QPoint(x, y));
    if (header->viewport()->rect().contains(inHeader)) {
      const int column = header->logicalIndexAt(inHeader);
      return column >= 0 ? HeaderCell(column) : nullptr;
    }
  }
  const QModelIndex index = list()->indexAt(list()->viewport()->mapFromGlobal(QPoint(x, y)));
  return index.isValid() ? cellAt(index.row(), index.column()) : nullptr;
}

// Cached per column; when the cached id no longer maps to an interface, a fresh heading is made
// and insert replaces the entry. Returns nullptr without a heading row, matching headerCount.
QAccessibleInterface* ListboxAccessible::HeaderCell(int column) const {
  if (!list()->HasHeading() || column < 0 || column >= columnCount())
    return nullptr;
  const auto found = myHeaderCells.constFind(column);
  if (found != myHeaderCells.constEnd())
    if (QAccessibleInterface* cached = QAccessible::accessibleInterface(*found))
      return cached;
  auto* header = new ListboxAccessibleHeaderCell(list(), column);
  myHeaderCells.insert(column, QAccessible::registerAccessibleInterface(header));
  return header;
}

QAccessibleInterface* ListboxAccessible::cellAt(int row, int column) const {
  if (row < 0 || column < 0 || row >= rowCount() || column >= columnCount())
    return nullptr;
  // The key is the row-major position, computed in 64 bits so that row * columns cannot overflow
  // int.
  const qint64 key = qint64(row) * columnCount() + column;
  const auto found = myCells.find(key);
  if (found != myCells.end()) {
    // A cell follows its row; one that moved since no longer answers for this place.
    QAccessibleInterface* cached = QAccessible::accessibleInterface(*found);
    QAccessibleTableCellInterface* place = cached ? cached->tableCellInterface() : nullptr;
    if (place && cached->isValid() && place->rowIndex() == row && place->columnIndex() == column)
      return cached;
    // The stale id is deleted before its entry is erased, so it does not stay registered with
    // nothing left to free it.
    QAccessible::deleteAccessibleInterface(*found);
    myCells.erase(found);
  }
  auto* cell = new ListboxAccessibleCell(list(), list()->model()->index(row, column));
  myCells.insert(key, QAccessible::registerAccessibleInterface(cell));
  return cell;
}

// Counts every selected index, so one fully selected row of 3 columns counts 3 here but 1 in
// selectedRowCount.
int ListboxAccessible::selectedCellCount() const {
  return int(list()->selectionModel()->selectedIndexes().size());
}

// cellAt may create and register cells while the list is built.
QList<QAccessibleInterface*> ListboxAccessible::selectedCells() const {
  QList<QAccessibleInterface*> cells;
  for (const QModelIndex& index : list()->selectionModel()->selectedIndexes())
    cells << cellAt(index.row(), index.column());
  return cells;
}

QString ListboxAccessible::columnDescription(int column) const {
  const QAccessibleInterface* header = HeaderCell(column);
  return header ? header->text(QAccessible::Name) : QString();
}

int ListboxAccessible::selectedRowCount() const { return int(selectedRows().size()); }

// The selection model reports only rows whose every column is selected.
QList<int> ListboxAccessible::selectedRows() const {
  QList<int> rows;
  for (const QModelIndex& index : list()->selectionModel()->selectedRows())
    rows << index.row();
  return rows;
}

bool ListboxAccessible::isRowSelected(int row) const { return list()->selectionModel()->isRowSelected(row, {}); }

bool ListboxAccessible::selectRow(int row) {
  return changeRowSelection(row, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

bool ListboxAccessible::unselectRow(int row) {
  return changeRowSelection(row, QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
}

// Rows out of range are refused with false. Selecting column 0 with the Rows flag covers the whole
// row, and ClearAndSelect first clears every other selection.
bool ListboxAccessible::changeRowSelection(int row, QItemSelectionModel::SelectionFlags command) {
  if (row < 0 || row >= rowCount())
    return false;
  list()->selectionModel()->select(list()->model()->index(row, 0), command);
  return true;
}

void ListboxAccessible::modelChange(QAccessibleTableModelChangeEvent*) {
  // Cells are addressed by row: after any change the ones handed out may stand elsewhere.
  dropCells();
}

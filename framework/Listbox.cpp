#include "framework/Listbox.h"

#include "framework/RuntimeException.h"

#include <QHeaderView>
#include <QPixmap>

ListboxModel::ListboxModel(int columns, QObject* parent)
    : QAbstractTableModel(parent), myColumns(columns) {}

int ListboxModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(myRows.size());
}

int ListboxModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : myColumns;
}

QVariant ListboxModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= int(myRows.size()))
    return {};
  const Row& row = myRows[size_t(index.row())];
  switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
      return row.cells[size_t(index.column())];
    case Qt::DecorationRole:
      if (index.column() == 0 && row.picture)
        return QPixmap::fromImage(row.picture->Image());
      return {};
    case CellTagRole:
      return row.tags[size_t(index.column())].StringValue();
    default:
      return {};
  }
}

ListboxModel::Row& ListboxModel::at(int row) {
  if (row < 0 || row >= int(myRows.size()))
    throw OutOfBoundsException(QStringLiteral("row %1 out of bounds").arg(row));
  return myRows[size_t(row)];
}

const ListboxModel::Row& ListboxModel::at(int row) const {
  return const_cast<ListboxModel*>(this)->at(row);
}

void ListboxModel::InsertRow(int row, const QString& firstCell) {
  if (row < 0 || row > int(myRows.size()))
    throw OutOfBoundsException(QStringLiteral("row %1 out of bounds").arg(row));
  Row newRow;
  newRow.cells.resize(size_t(myColumns));
  newRow.tags.resize(size_t(myColumns));
  newRow.cells[0] = firstCell;
  beginInsertRows({}, row, row);
  if (row == 0)
    myRows.push_front(std::move(newRow));
  else if (row == int(myRows.size()))
    myRows.push_back(std::move(newRow));
  else
    myRows.insert(myRows.begin() + row, std::move(newRow));
  endInsertRows();
}

void ListboxModel::RemoveAll() {
  if (myRows.empty())
    return;
  beginResetModel();
  std::deque<Row>().swap(myRows);
  endResetModel();
}

QString ListboxModel::Cell(int row, int column) const {
  return at(row).cells.at(size_t(column));
}

void ListboxModel::SetCell(int row, int column, const QString& text) {
  at(row).cells.at(size_t(column)) = text;
  Q_EMIT dataChanged(index(row, column), index(row, column));
}

Variant ListboxModel::CellTag(int row, int column) const { return at(row).tags.at(size_t(column)); }

void ListboxModel::SetCellTag(int row, int column, const Variant& tag) {
  at(row).tags.at(size_t(column)) = tag;
  Q_EMIT dataChanged(index(row, column), index(row, column));
}

PicturePtr ListboxModel::RowPicture(int row) const { return at(row).picture; }

void ListboxModel::SetRowPicture(int row, const PicturePtr& picture) {
  at(row).picture = picture;
  Q_EMIT dataChanged(index(row, 0), index(row, 0));
}

Listbox::Listbox(int columns, QWidget* parent)
    : QTableView(parent), myModel(new ListboxModel(columns, this)) {
  setModel(myModel);
  horizontalHeader()->hide();
  verticalHeader()->hide();
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
  horizontalHeader()->setStretchLastSection(true);
  setShowGrid(false);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setWordWrap(false);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

/*
 * Stores the rows of a list in a deque and presents them to Qt views as a table model, where a
 * list row is a storage index and a view row is offset by the count of pending rows at the top.
 * Rows inserted at either end only raise a pending count, and Flush announces them later as one
 * insertion each for top and bottom, scheduled by a single-shot timer. Inserting in the middle and
 * removing flush first, so the views agree on the row count before the change is signalled.
 * Columns 0 and 1 keep text, integer tags and blanks inside the Row, and further data goes to a
 * RowExtra made on demand. Pictures are interned into a table that rows index, and RemoveAll hands
 * large cleared lists to a zero-interval timer that frees them in slices.
 */
#include "framework/ListboxModel.h"

#include "framework/RuntimeException.h"

#include <algorithm>
#include <limits>

namespace {

// About a few milliseconds of freeing.
constexpr size_t kRowsFreedPerTurn = 50000;

// A text as the row keeps it: a copy without spare capacity when the caller's buffer has much
// (text built by appending would otherwise keep its slack for the life of the row).
QString compact(const QString& text) {
  // Only slack above 16 characters forces a copy: capacity 100 with size 10 copies, while capacity
  // 20 with size 10 keeps the caller's string.
  if (text.capacity() - text.size() > 16)
    return QString(text.constData(), text.size());
  return text;
}

// Only an Integer whose 64-bit value fits qint32 is accepted. For example, 3000000000 is above
// 2147483647, so this returns false and leaves *value untouched.
bool fitsInt32(const Variant& tag, qint32* value) {
  if (tag.GetType() != Variant::Type::Integer)
    return false;
  const qint64 wide = tag.IntegerValue();
  if (wide < std::numeric_limits<qint32>::min() || wide > std::numeric_limits<qint32>::max())
    return false;
  *value = qint32(wide);
  return true;
}

// Cell tags as the view's roles see them: numbers and truth values as such, the rest as text.
QVariant toQVariant(const Variant& value) {
  // Types not listed here, text among them, reach the view through StringValue.
  switch (value.GetType()) {
    case Variant::Type::Nil:
      return {};
    case Variant::Type::Integer:
      return value.IntegerValue();
    case Variant::Type::Double:
      return value.DoubleValue();
    case Variant::Type::Boolean:
      return value.BooleanValue();
    default:
      return value.StringValue();
  }
}

}  // namespace

// A column count of zero or less becomes 1, so column 0 always exists.
ListboxModel::ListboxModel(int columns, QObject* parent)
    : QAbstractTableModel(parent), myColumns(qMax(1, columns)) {
  myFlushTimer.setSingleShot(true);
  connect(&myFlushTimer, &QTimer::timeout, this, &ListboxModel::Flush);
  // With interval 0 and no single-shot, the timer fires once per event-loop turn for as long as it
  // runs.
  myRetireTimer.setInterval(0);
  connect(&myRetireTimer, &QTimer::timeout, this, &ListboxModel::freeRetiredSlice);
  // Slot 0 of both tables stands for no picture, which matches Row::picture's default of 0.
  // RemoveAll keeps this slot.
  myPictures.emplace_back();
  myPixmaps.emplace_back();
}

ListboxModel::~ListboxModel() = default;

int ListboxModel::rowCount(const QModelIndex& parent) const {
  // Pending rows are hidden from the views. For example, 10 stored rows with 3 pending at the top
  // and 2 at the bottom give 5.
  return parent.isValid() ? 0 : int(myRows.size()) - myPendingTop - myPendingBottom;
}

int ListboxModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : myColumns;
}

QVariant ListboxModel::data(const QModelIndex& index, int role) const {
  if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
    return {};
  // Converts the view row to a storage index.
  const int row = index.row() + myPendingTop;
  const int column = index.column();
  switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
      return Cell(row, column);
    case Qt::DecorationRole:
      if (column == 0 && myRows[size_t(row)].picture)
        return pixmapOf(myRows[size_t(row)].picture);
      return {};
    case RowPictureRole:
      if (column == 0 && myRows[size_t(row)].picture)
        return QVariant::fromValue(myPictures[myRows[size_t(row)].picture]);
      return {};
    case CellTagRole:
      return toQVariant(CellTag(row, column));
    case LineCountRole:
      // Reads the count made when the text was stored, without scanning the text.
      return qlonglong(linesOf(myRows[size_t(row)], column).Count());
    default:
      return {};
  }
}

QVariant ListboxModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // The headings list may be shorter than the column count; sections past its end fall back to the
  // base class.
  if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < myHeadings.size())
    return myHeadings[section];
  return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags ListboxModel::flags(const QModelIndex& index) const {
  if (!index.isValid())
    return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

// Bounds are checked against all stored rows, pending rows included.
ListboxModel::Row& ListboxModel::at(int row) {
  if (row < 0 || row >= int(myRows.size()))
    throw OutOfBoundsException(QStringLiteral("row %1 out of bounds").arg(row));
  return myRows[size_t(row)];
}

const ListboxModel::Row& ListboxModel::at(int row) const {
  return const_cast<ListboxModel*>(this)->at(row);
}

void ListboxModel::checkColumn(int column) const {
  if (column < 0 || column >= myColumns)
    throw OutOfBoundsException(QStringLiteral("column %1 out of bounds").arg(column));
}

ListboxModel::RowExtra& ListboxModel::extraOf(Row& row) {
  // The RowExtra is created on first need. Non-const access through QSharedDataPointer detaches it
  // from any copy that shares it.
  if (!row.extra)
    row.extra = new RowExtra;
  return *row.extra;
}

const QString& ListboxModel::storedText(const Row& row, int column) const {
  static const QString none;
  // Column c at 2 or above lives at extra->cells[c - 2]; a cell never set reads as the shared
  // empty string.
  if (column < kInlineColumns)
    return row.cells[size_t(column)];
  if (row.extra && size_t(column - kInlineColumns) < row.extra->cells.size())
    return row.extra->cells[size_t(column - kInlineColumns)];
  return none;
}

qsizetype ListboxModel::blanksOf(const Row& row, int column) const {
  return row.blanks > 0 && int(row.blanksColumn) == column ? qsizetype(row.blanks) : 0;
}

const TextLines& ListboxModel::linesOf(const Row& row, int column) const {
  static const TextLines oneLine;
  // manyLines is only set after extraOf has created extra, so testing it first guards the
  // dereference.
  if (row.manyLines && size_t(column) < row.extra->lines.size())
    return row.extra->lines[size_t(column)];
  return oneLine;
}

void ListboxModel::storeText(Row& row, int column, const QString& text) {
  if (column < kInlineColumns) {
    row.cells[size_t(column)] = compact(text);
  } else {
    std::vector<QString>& cells = extraOf(row).cells;
    if (cells.size() <= size_t(column - kInlineColumns))
      cells.resize(size_t(column - kInlineColumns + 1));
    cells[size_t(column - kInlineColumns)] = compact(text);
  }
  // A new text for the blanks column drops its count. SetCell with blanks restores the count after
  // this call.
  if (blanksOf(row, column) > 0)
    row.blanks = 0;

  // Counted once here, so that nothing that draws or lays out the row reads the whole text.
  TextLines lines(text);
  // Only cells with more than one line keep a TextLines in extra->lines, which is indexed by full
  // column.
  if (lines.Count() > 1) {
    std::vector<TextLines>& all = extraOf(row).lines;
    if (all.size() <= size_t(column))
      all.resize(size_t(column + 1));
    all[size_t(column)] = std::move(lines);
    row.manyLines = 1;
  } else if (row.manyLines && size_t(column) < row.extra->lines.size() &&
             row.extra->lines[size_t(column)].Count() > 1) {
    // When a column that had several lines is replaced by one line, manyLines is worked out again
    // over every column.
    std::vector<TextLines>& all = extraOf(row).lines;
    all[size_t(column)] = TextLines();
    row.manyLines = std::any_of(all.begin(), all.end(), [](const TextLines& l) { return l.Count() > 1; }) ? 1 : 0;
  }
}

void ListboxModel::InsertRow(int row, const QString& firstCell) {
  if (row < 0 || row > int(myRows.size()))
    throw OutOfBoundsException(QStringLiteral("row %1 out of bounds").arg(row));
  Row newRow;
  storeText(newRow, 0, firstCell);
  // Row 0 is tested first, so inserting into an empty list goes to the top pending rows.
  if (row == 0) {
    myRows.push_front(std::move(newRow));
    ++myPendingTop;
    schedulePendingFlush();
  } else if (row == int(myRows.size())) {
    myRows.push_back(std::move(newRow));
    ++myPendingBottom;
    schedulePendingFlush();
  } else {
    // After Flush, myPendingTop is 0, so the list row equals the view row that beginInsertRows
    // needs.
    Flush();
    beginInsertRows({}, row, row);
    myRows.insert(myRows.begin() + row, std::move(newRow));
    endInsertRows();
  }
}

void ListboxModel::RemoveRow(int row) {
  // Called only for its bounds check, which throws on a bad row.
  at(row);
  Flush();
  beginRemoveRows({}, row, row);
  myRows.erase(myRows.begin() + row);
  endRemoveRows();
}

void ListboxModel::RemoveAll() {
  // Pending rows are dropped here, so no flush may follow.
  myFlushTimer.stop();
  // Rows that were only pending were never announced, so no reset is signalled for them.
  const bool viewsHaveRows = rowCount() > 0;
  if (viewsHaveRows)
    beginResetModel();
  // The rows are moved out so that they are freed after endResetModel.
  std::deque<Row> rows;
  rows.swap(myRows);
  myPendingTop = 0;
  myPendingBottom = 0;
  myPictures.resize(1);
  myPixmaps.resize(1);
  myPictureIndex.clear();
  if (viewsHaveRows)
    endResetModel();
  // At most one cleared list is given back over time; an older one goes at once.
  myRetired.clear();
  // A list of up to kRowsFreedPerTurn rows is freed at once when rows leaves scope.
  if (rows.size() > kRowsFreedPerTurn) {
    myRetired.push_back(std::move(rows));
    myRetireTimer.start();
  }
}

qsizetype ListboxModel::RetiredCount() const {
  qsizetype count = 0;
  for (const std::deque<Row>& rows : myRetired)
    count += qsizetype(rows.size());
  return count;
}

void ListboxModel::freeRetiredSlice() {
  // Erases from the back of the newest list, up to kRowsFreedPerTurn rows per tick. For example,
  // 120000 rows take ticks of 50000, 50000 and 20000, after which the timer stops.
  size_t budget = kRowsFreedPerTurn;
  while (budget > 0 && !myRetired.empty()) {
    std::deque<Row>& rows = myRetired.back();
    const size_t slice = std::min(budget, rows.size());
    rows.erase(rows.end() - qsizetype(slice), rows.end());
    budget -= slice;
    if (rows.empty())
      myRetired.pop_back();
  }
  if (myRetired.empty())
    myRetireTimer.stop();
}

void ListboxModel::Flush() {
  // Every read through the list flushes first: with nothing pending it must cost nothing.
  if (myPendingTop == 0 && myPendingBottom == 0)
    return;
  // An explicit flush makes any scheduled one redundant.
  myFlushTimer.stop();
  // Marks the time of this flush, so that schedulePendingFlush can space the next one.
  mySinceFlush.start();
  if (myPendingTop > 0) {
    // The count is cleared between begin and end, so rowCount reports the old count until
    // endInsertRows.
    beginInsertRows({}, 0, myPendingTop - 1);
    myPendingTop = 0;
    endInsertRows();
  }
  if (myPendingBottom > 0) {
    // With the top count already cleared, storage indices equal view rows. For example, 12 rows
    // with 4 pending at the bottom insert rows 8 to 11.
    const int first = int(myRows.size()) - myPendingBottom;
    beginInsertRows({}, first, int(myRows.size()) - 1);
    myPendingBottom = 0;
    endInsertRows();
  }
}

void ListboxModel::schedulePendingFlush() {
  // A flush that is already scheduled is not postponed.
  if (myFlushTimer.isActive())
    return;
  // Before the first flush the full interval counts as elapsed, so the delay is 0. Otherwise 10 ms
  // since the last flush waits 20 ms, and 45 ms waits 0.
  const qint64 since = mySinceFlush.isValid() ? mySinceFlush.elapsed() : kFlushIntervalMs;
  myFlushTimer.start(int(qMax<qint64>(0, kFlushIntervalMs - since)));
}

void ListboxModel::cellChanged(int row, int column) {
  // Rows still pending return here and reach the views whole when they are flushed.
  const int viewRow = row - myPendingTop;
  if (viewRow < 0 || viewRow >= rowCount())
    return;  // pending: the views will see it whole
  const QModelIndex changed = index(viewRow, column);
  Q_EMIT dataChanged(changed, changed);
}

QString ListboxModel::Cell(int row, int column) const {
  const Row& r = at(row);
  checkColumn(column);
  const QString& text = storedText(r, column);
  const qsizetype blanks = blanksOf(r, column);
  if (blanks == 0)
    return text;
  // For example, 3 blanks before "ab" build "   ab" without changing the stored text.
  QString built(blanks + text.size(), Qt::Uninitialized);
  std::fill_n(built.data(), blanks, u' ');
  std::copy(text.cbegin(), text.cend(), built.data() + blanks);
  return built;
}

void ListboxModel::SetCell(int row, int column, const QString& text) {
  Row& r = at(row);
  checkColumn(column);
  storeText(r, column, text);
  cellChanged(row, column);
}

void ListboxModel::SetCell(int row, int column, qsizetype leadingBlanks, const QString& text) {
  Row& r = at(row);
  checkColumn(column);
  // A zero or negative count means no blanks.
  if (leadingBlanks <= 0) {
    SetCell(row, column, text);
    return;
  }
  // One cell of a row keeps its blanks as a count; any other gets them in its text.
  const bool counted = column < kInlineColumns && leadingBlanks <= kMaxInlineBlanks &&
                       (r.blanks == 0 || int(r.blanksColumn) == column);
  // Blanks that cannot be counted are spelled into the text. For example, if column 0 already
  // holds 5 counted blanks, 2 blanks for column 1 are stored as "  " followed by the text.
  if (!counted) {
    SetCell(row, column, QString(leadingBlanks, u' ') + text);
    return;
  }
  // storeText clears the old count first, and the new count is set after it.
  storeText(r, column, text);
  r.blanks = quint32(leadingBlanks);
  r.blanksColumn = quint32(column);
  cellChanged(row, column);
}

ListboxModel::CellParts ListboxModel::PartsOf(const QModelIndex& index) const {
  // Takes a view row without a bounds check and offsets it to storage.
  const Row& r = myRows[size_t(index.row() + myPendingTop)];
  return {storedText(r, index.column()), blanksOf(r, index.column()), &linesOf(r, index.column())};
}

qsizetype ListboxModel::RowLineCount(int viewRow) const {
  const Row& r = myRows[size_t(viewRow + myPendingTop)];
  if (!r.manyLines)
    return 1;
  qsizetype most = 1;
  for (const TextLines& lines : r.extra->lines)
    most = std::max(most, lines.Count());
  return most;
}

Variant ListboxModel::CellTag(int row, int column) const {
  const Row& r = at(row);
  checkColumn(column);
  // An inline integer tag takes precedence over any Variant tag in extra.
  if (column < kInlineColumns && (r.intTagSet & (1u << column)))
    return Variant(int(r.intTags[size_t(column)]));
  if (r.extra && size_t(column) < r.extra->tags.size())
    return r.extra->tags[size_t(column)];
  return {};
}

void ListboxModel::SetCellTag(int row, int column, int tag) {
  Row& r = at(row);
  checkColumn(column);
  if (column < kInlineColumns) {
    // Any Variant tag for the column is cleared, so the tag is held in only one form.
    r.intTags[size_t(column)] = tag;
    r.intTagSet |= quint8(1u << column);
    if (r.extra && size_t(column) < r.extra->tags.size())
      r.extra->tags[size_t(column)] = Variant();
    cellChanged(row, column);
    return;
  }
  // Columns from 2 on have no inline slot, so the integer goes into extra as a Variant.
  SetCellTag(row, column, Variant(tag));
}

void ListboxModel::SetCellTag(int row, int column, const Variant& tag) {
  qint32 small = 0;
  // A tag that fits 32 bits in column 0 or 1 is stored inline. Any other tag clears the inline bit
  // and goes to extra->tags, which is indexed by full column.
  if (column < kInlineColumns && fitsInt32(tag, &small)) {
    SetCellTag(row, column, int(small));
    return;
  }
  Row& r = at(row);
  checkColumn(column);
  if (column < kInlineColumns)
    r.intTagSet &= quint8(~(1u << column));
  std::vector<Variant>& tags = extraOf(r).tags;
  if (tags.size() <= size_t(column))
    tags.resize(size_t(column + 1));
  tags[size_t(column)] = tag;
  cellChanged(row, column);
}

PicturePtr ListboxModel::RowPicture(int row) const { return myPictures[at(row).picture]; }

void ListboxModel::SetRowPicture(int row, const PicturePtr& picture) {
  Row& r = at(row);
  // A null picture becomes index 0.
  r.picture = internPicture(picture);
  cellChanged(row, 0);
}

void ListboxModel::SetHeading(int column, const QString& text) {
  checkColumn(column);
  // Pads the headings with empty strings up to column.
  while (myHeadings.size() <= column)
    myHeadings.append(QString());
  myHeadings[column] = text;
  Q_EMIT headerDataChanged(Qt::Horizontal, column, column);
}

// Interning is keyed by object address, so a picture object set on many rows is held once. The
// table only shrinks in RemoveAll.
quint32 ListboxModel::internPicture(const PicturePtr& picture) {
  if (!picture)
    return 0;
  const auto found = myPictureIndex.constFind(picture.get());
  if (found != myPictureIndex.constEnd())
    return *found;
  // The new index is the size before push_back; the pixmap table grows alongside so both stay
  // indexed the same.
  const auto index = quint32(myPictures.size());
  myPictures.push_back(picture);
  myPixmaps.emplace_back();
  myPictureIndex.insert(picture.get(), index);
  return index;
}

const QPixmap& ListboxModel::pixmapOf(quint32 picture) const {
  // The pixmap is converted on first display and cached. A picture whose Transparent equals 1 uses
  // SeeThroughImage.
  QPixmap& pixmap = myPixmaps[picture];
  if (pixmap.isNull()) {
    const Picture& source = *myPictures[picture];
    pixmap = QPixmap::fromImage(source.Transparent == 1 ? source.SeeThroughImage() : source.Image());
  }
  return pixmap;
}

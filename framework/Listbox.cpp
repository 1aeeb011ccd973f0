/*
 * Draws a list of rows from ListboxModel through ListboxDelegate, with its own geometry rather
 * than the base view's. A row is as tall as its number of text lines, and myLines holds the extra
 * lines of each row, from which row positions and the row at a given height are worked out in
 * qint64 pixels. The vertical scroll bar counts in steps of myScrollScale pixels, so content
 * taller than an int can reach still scrolls. The framework's read operations call Flush on the
 * model first. The model's insert, remove and change signals update myLines and move the offset,
 * so the rows the reader sees stay in place.
 */
#include "framework/Listbox.h"

#include "framework/ListboxAccessible.h"
#include "framework/ListboxDelegate.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <limits>

namespace {

// The width of each column but the last when it is first built.
constexpr int kDefaultColumnWidth = 100;
// The most a scroll bar is asked to reach; taller content scrolls by more than a pixel a step.
constexpr qint64 kScrollBarReach = std::numeric_limits<int>::max() / 2;
// Rows and positions in the viewport are ints; no row is made taller than this.
constexpr qint64 kTallestRow = std::numeric_limits<int>::max() / 2 - (1 << 16);

// Halving the int range leaves room for a row's height to be added: with rows capped at
// kTallestRow, a top of at most INT_MAX/2 plus such a height stays below INT_MAX.
int toInt(qint64 value) {
  return int(std::clamp<qint64>(value, std::numeric_limits<int>::min() / 2, std::numeric_limits<int>::max() / 2));
}

}  // namespace

Listbox::Listbox(int columns, QWidget* parent)
    : QAbstractItemView(parent),
      myModel(new ListboxModel(columns, this)),
      myDelegate(new ListboxDelegate(this)),
      myHeader(new QHeaderView(Qt::Horizontal, this)) {
  // The static initialiser runs once per process, so the accessibility factory is installed by the
  // first Listbox only.
  static const bool accessible = [] {
    QAccessible::installFactory(&ListboxAccessible::Factory);
    return true;
  }();
  Q_UNUSED(accessible);
  // The last column stores no width and takes what the viewport has left. Three columns store two
  // widths of 100 each; a single column stores none.
  myColumnWidths.assign(size_t(std::max(0, myModel->columnCount() - 1)), kDefaultColumnWidth);
  // rowHeight and extraLinesOf divide by the measured line sizes, so these must be set before the
  // model is attached.
  measureFont();
  setItemDelegate(myDelegate);
  setModel(myModel);
  // This slot runs after the model has removed the rows but while myLines still holds them, so the
  // removed rows' positions can still be measured.
  connect(myModel, &QAbstractItemModel::rowsRemoved, this, &Listbox::rowsRemoved);

  myHeader->setModel(myModel);
  myHeader->setStretchLastSection(true);
  myHeader->setHighlightSections(false);
  myHeader->setSectionsClickable(false);
  myHeader->hide();
  // syncHeader's own resizeSection calls would come back here, and mySyncingHeader skips them. The
  // stretched last section has no stored width, so resizing it stores nothing.
  connect(myHeader, &QHeaderView::sectionResized, this, [this](int column, int, int size) {
    if (mySyncingHeader || column >= int(myColumnWidths.size()))
      return;
    myColumnWidths[size_t(column)] = size;
    viewport()->update();
  });

  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // Sets the viewport margin and the scroll bar range for the empty list.
  updateGeometries();
}

// --- the framework's row operations ------------------------------------------------------

int Listbox::ListCount() {
  myModel->Flush();
  return myModel->Count();
}

int Listbox::LastIndex() {
  myModel->Flush();
  // myLastIndex is the row most recently inserted; it reads -1 once that row number is past the
  // end.
  return myLastIndex < myModel->Count() ? myLastIndex : -1;
}

void Listbox::InsertRow(int row, const QString& firstCell) {
  myModel->InsertRow(row, firstCell);
  myLastIndex = row;
}

// Appends after the current last row and makes it the LastIndex.
void Listbox::AddRow(const QString& firstCell) { InsertRow(myModel->Count(), firstCell); }

void Listbox::RemoveRow(int row) {
  myModel->RemoveRow(row);
  // Removing rows at or below the last inserted row leaves myLastIndex in range; only one past the
  // new count is forgotten.
  if (myLastIndex >= myModel->Count())
    myLastIndex = -1;
}

void Listbox::DeleteAllRows() {
  myModel->RemoveAll();
  myLastIndex = -1;
}

QString Listbox::Cell(int row, int column) {
  myModel->Flush();
  return myModel->Cell(row, column);
}

void Listbox::SetCell(int row, int column, const QString& text) { myModel->SetCell(row, column, text); }

void Listbox::SetCell(int row, int column, qsizetype leadingBlanks, const QString& text) {
  myModel->SetCell(row, column, leadingBlanks, text);
}

Variant Listbox::CellTag(int row, int column) {
  myModel->Flush();
  return myModel->CellTag(row, column);
}

void Listbox::SetCellTag(int row, int column, const Variant& tag) { myModel->SetCellTag(row, column, tag); }

void Listbox::SetCellTag(int row, int column, int tag) { myModel->SetCellTag(row, column, tag); }

PicturePtr Listbox::RowPicture(int row) {
  myModel->Flush();
  return myModel->RowPicture(row);
}

void Listbox::SetRowPicture(int row, const PicturePtr& picture) { myModel->SetRowPicture(row, picture); }

void Listbox::SetColumnWidths(const QString& widths) {
  // Empty parts are skipped before columns are counted, so "100,,50" gives 100 to column 0 and 50
  // to column 1. A part that is not a number or is negative leaves its column unchanged, and parts
  // beyond the stored widths are ignored.
  const QStringList parts = widths.split(QLatin1Char(','), Qt::SkipEmptyParts);
  for (int column = 0; column < parts.size() && column < int(myColumnWidths.size()); ++column) {
    bool ok = false;
    const int width = parts[column].trimmed().toInt(&ok);
    if (ok && width >= 0)
      setColumnWidth(column, width);
  }
}

void Listbox::SetHasHeading(bool hasHeading) {
  myHeader->setVisible(hasHeading);
  updateGeometries();
}

// isVisibleTo answers for the header's own setting, and stays true while the listbox itself is
// hidden.
bool Listbox::HasHeading() const { return myHeader->isVisibleTo(this); }

void Listbox::SetHeading(int column, const QString& text) { myModel->SetHeading(column, text); }

// --- geometry ------------------------------------------------------------------------------

int Listbox::columnCount() const { return myModel->columnCount(); }

int Listbox::columnWidth(int column) const {
  if (column < 0 || column >= columnCount())
    return 0;
  if (column < int(myColumnWidths.size()))
    return myColumnWidths[size_t(column)];
  // The last column reaches the right edge of the viewport, and is 0 wide once the other columns
  // already fill it.
  return std::max(0, viewport()->width() - columnViewportPosition(column));
}

void Listbox::setColumnWidth(int column, int width) {
  if (column < 0 || column >= int(myColumnWidths.size()))
    return;
  // Negative widths become 0, and the header is brought to the same sizes.
  myColumnWidths[size_t(column)] = std::max(0, width);
  syncHeader();
  viewport()->update();
}

int Listbox::columnViewportPosition(int column) const {
  int x = 0;
  // The sum of the stored widths to the left of the column; the last column starts where they end.
  for (int c = 0; c < column && c < int(myColumnWidths.size()); ++c)
    x += myColumnWidths[size_t(c)];
  return x;
}

void Listbox::syncHeader() {
  // Set so that the sectionResized handler in the constructor ignores the resizes made here.
  mySyncingHeader = true;
  for (int column = 0; column < int(myColumnWidths.size()) && column < myHeader->count(); ++column)
    if (myHeader->sectionSize(column) != myColumnWidths[size_t(column)])
      myHeader->resizeSection(column, myColumnWidths[size_t(column)]);
  mySyncingHeader = false;
}

void Listbox::measureFont() {
  const QFontMetrics metrics = fontMetrics();
  // Both values are kept at least 1 so that the divisions in extraLinesOf and updateScrollBar
  // never divide by zero.
  myLineStep = std::max(1, metrics.lineSpacing());
  // Four pixels are added to the font height as padding for a one-line row.
  myBaseHeight = std::max(1, metrics.height() + 4);
}

int Listbox::rowHeight(int row) const {
  if (row < 0 || row >= myLines.Count())
    return 0;
  // With a base of 20, a step of 16 and a row of three lines (two extra), the row is 20 + 2 * 16 =
  // 52 pixels.
  return int(myBaseHeight + myLines.Extra(row) * myLineStep);
}

qint64 Listbox::rowPosition(int row) const {
  // rowPosition(Count) is the height of all the rows together, which contentHeight relies on.
  return qint64(row) * myBaseHeight + myLines.ExtraBefore(row) * myLineStep;
}

qint64 Listbox::contentHeight() const { return rowPosition(myLines.Count()); }

int Listbox::rowAt(qint64 contentY) const { return myLines.RowAt(contentY, myBaseHeight, myLineStep); }

// Pixels from the top of the content; with a scale above 1 this moves in steps of myScrollScale.
qint64 Listbox::offset() const { return qint64(verticalScrollBar()->value()) * myScrollScale; }

void Listbox::setOffset(qint64 pixels) {
  // Dividing by the scale rounds down, negatives become 0, and the scroll bar limits values above
  // its maximum.
  verticalScrollBar()->setValue(int(std::max<qint64>(0, pixels) / myScrollScale));
}

int Listbox::horizontalOffset() const { return 0; }

// The base view works in int pixels, so the qint64 offset is clamped.
int Listbox::verticalOffset() const { return toInt(offset()); }

bool Listbox::isIndexHidden(const QModelIndex&) const { return false; }

QRect Listbox::visualRect(const QModelIndex& index) const {
  // Indexes from another model, or rows myLines does not yet hold, get an empty rectangle.
  if (!index.isValid() || index.model() != myModel || index.row() >= myLines.Count())
    return {};
  const qint64 top = rowPosition(index.row()) - offset();
  return {columnViewportPosition(index.column()), toInt(top), columnWidth(index.column()), rowHeight(index.row())};
}

QModelIndex Listbox::indexAt(const QPoint& point) const {
  const qint64 y = offset() + point.y();
  if (myLines.Count() == 0 || point.x() < 0 || y < 0 || y >= contentHeight())
    return {};
  const int row = rowAt(y);
  // Past the right edge of the last column, or on negative x, no index is hit.
  for (int column = 0, x = 0; column < columnCount(); ++column) {
    x += columnWidth(column);
    if (point.x() < x)
      return myModel->index(row, column);
  }
  return {};
}

void Listbox::scrollTo(const QModelIndex& index, ScrollHint hint) {
  if (!index.isValid() || index.row() >= myLines.Count())
    return;
  const qint64 top = rowPosition(index.row());
  const qint64 height = rowHeight(index.row());
  const qint64 view = viewport()->height();
  const qint64 current = offset();
  qint64 wanted = current;
  switch (hint) {
    case EnsureVisible:
      // For a tall row the view moves only when none of the row shows, and then to the row's top.
      if (height >= view) {
        // A row taller than the view: leave it where the reader is, if any of it shows.
        if (top + height <= current || top >= current + view)
          wanted = top;
      } else if (top < current) {
        wanted = top;
      } else if (top + height > current + view) {
        wanted = top + height - view;
      }
      break;
    case PositionAtTop:
      wanted = top;
      break;
    case PositionAtBottom:
      // This is negative for rows near the top, and setOffset turns it into 0.
      wanted = top + height - view;
      break;
    case PositionAtCenter:
      // With a 300-pixel view, a 100-pixel row and a top of 1000, the offset becomes 1000 - 100 =
      // 900.
      wanted = top - (view - height) / 2;
      break;
  }
  if (wanted != current)
    setOffset(wanted);
}

QModelIndex Listbox::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers) {
  const int count = myLines.Count();
  if (count == 0)
    return {};
  const QModelIndex current = currentIndex();
  int row = current.isValid() ? current.row() : -1;
  const int column = current.isValid() ? current.column() : 0;
  const qint64 page = viewport()->height();
  switch (cursorAction) {
    case MoveUp:
    case MovePrevious:
      row = std::max(0, row - 1);
      break;
    case MoveDown:
    case MoveNext:
      row = std::min(count - 1, row + 1);
      break;
    case MovePageUp: {
      // Takes the row at one page above the current row's top. If that is still the current row,
      // which happens with a row taller than the page, it moves one row up so the key always makes
      // progress.
      const int target = row < 0 ? 0 : rowAt(rowPosition(row) - page);
      row = row > 0 && target == row ? row - 1 : target;
      break;
    }
    case MovePageDown: {
      const int target = row < 0 ? 0 : rowAt(rowPosition(row) + page);
      // As for page up, but it never steps past the last row.
      row = row >= 0 && target == row && row + 1 < count ? row + 1 : target;
      break;
    }
    case MoveHome:
      row = 0;
      break;
    case MoveEnd:
      row = count - 1;
      break;
    case MoveLeft:
    case MoveRight:
      // Selection is by whole rows, so sideways moves keep the current index.
      return current;
  }
  // Keeps the result inside 0..count-1, for example when no row was current before.
  return myModel->index(std::clamp(row, 0, count - 1), column);
}

void Listbox::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) {
  const QRect area = rect.normalized();
  // Converts the rubber band from viewport to content coordinates and limits it to the content.
  const qint64 top = std::max<qint64>(0, offset() + area.top());
  const qint64 bottom = std::min(contentHeight() - 1, offset() + area.bottom());
  if (myLines.Count() == 0 || top > bottom) {
    // An empty selection is still passed on, so a Clear in the command still clears.
    selectionModel()->select(QItemSelection(), command);
    return;
  }
  // The selection covers whole rows, from the first to the last column.
  const QItemSelection selection(myModel->index(rowAt(top), 0), myModel->index(rowAt(bottom), columnCount() - 1));
  selectionModel()->select(selection, command);
}

QRegion Listbox::visualRegionForSelection(const QItemSelection& selection) const {
  QRegion region;
  const QRect view = viewport()->rect();
  for (const QItemSelectionRange& range : selection) {
    if (!range.isValid() || range.model() != myModel || range.bottom() >= myLines.Count())
      continue;
    const qint64 top = rowPosition(range.top()) - offset();
    // The range's bottom edge is the top of the row after it, which also covers a range ending at
    // the last row.
    const qint64 bottom = rowPosition(range.bottom() + 1) - offset();
    if (bottom <= 0 || top >= view.height())
      continue;
    const int left = columnViewportPosition(range.left());
    const int right = columnViewportPosition(range.right()) + columnWidth(range.right());
    // A QRect built from two corners includes both, hence the minus one on right and bottom.
    region += QRect(QPoint(left, toInt(top)), QPoint(right - 1, toInt(bottom) - 1)).intersected(view);
  }
  return region;
}

void Listbox::updateGeometries() {
  // The header takes a margin above the viewport only while it is set visible.
  const int headerHeight = myHeader->isVisibleTo(this) ? myHeader->sizeHint().height() : 0;
  if (viewportMargins().top() != headerHeight)
    setViewportMargins(0, headerHeight, 0, 0);
  if (headerHeight > 0) {
    const QRect view = viewport()->geometry();
    // Places the header in that margin, aligned with the viewport's width.
    myHeader->setGeometry(view.left(), view.top() - headerHeight, view.width(), headerHeight);
  }
  syncHeader();
  updateScrollBar();
  QAbstractItemView::updateGeometries();
}

void Listbox::updateScrollBar() {
  const qint64 view = viewport()->height();
  const qint64 range = std::max<qint64>(0, contentHeight() - view);
  const qint64 current = offset();
  const qint64 scaleBefore = myScrollScale;
  // With INT_MAX/2 = 1073741823 as the reach and a range of 3,000,000,000 pixels, the scale is 3
  // and the scroll bar runs from 0 to 1,000,000,000.
  myScrollScale = range <= kScrollBarReach ? 1 : (range + kScrollBarReach - 1) / kScrollBarReach;
  QScrollBar* bar = verticalScrollBar();
  bar->setRange(0, int(range / myScrollScale));
  bar->setPageStep(int(std::max<qint64>(1, view / myScrollScale)));
  bar->setSingleStep(int(std::max<qint64>(1, myLineStep / myScrollScale)));
  // When the scale changes, the old value would mean a different pixel offset, so the pixel offset
  // is set again, limited to the new range.
  if (myScrollScale != scaleBefore)
    bar->setValue(int(std::min(current, range) / myScrollScale));
}

void Listbox::scrollContentsBy(int, int dy) {
  // dy is in pixels only at a scale of 1; otherwise it counts scroll bar steps, and the viewport
  // is repainted whole.
  if (myScrollScale == 1)
    viewport()->scroll(0, dy);
  else
    viewport()->update();
}

// --- following the model ---------------------------------------------------------------------

qint64 Listbox::extraLinesOf(int row) const {
  // Caps the extra lines so that the row is at most kTallestRow pixels tall.
  return std::min<qint64>(myModel->RowLineCount(row) - 1, (kTallestRow - myBaseHeight) / myLineStep);
}

void Listbox::rebuildLines() {
  myLines.Clear();
  const int count = myModel->rowCount();
  if (count == 0)
    return;
  // Collects every row's extra lines first and inserts them with a single call.
  std::vector<qint64> extra(size_t(count), 0);
  for (int row = 0; row < count; ++row)
    extra[size_t(row)] = extraLinesOf(row);
  myLines.Insert(0, extra);
}

void Listbox::reset() {
  // The base reset runs first, and then the line counts are rebuilt from the model's rows.
  QAbstractItemView::reset();
  rebuildLines();
  updateGeometries();
  viewport()->update();
}

void Listbox::rowsInserted(const QModelIndex& parent, int start, int end) {
  QAbstractItemView::rowsInserted(parent, start, end);
  if (parent.isValid())
    return;
  std::vector<qint64> extra(size_t(end - start + 1), 0);
  for (int row = start; row <= end; ++row)
    extra[size_t(row - start)] = extraLinesOf(row);
  const qint64 before = offset();
  // Measured before the insert, where the new rows will begin; the height they add is measured
  // after it.
  const qint64 insertedTop = rowPosition(start);
  myLines.Insert(start, extra);
  const qint64 added = rowPosition(end + 1) - insertedTop;
  // Rows above what the reader looks at push it down: keep the same rows in view. At the very
  // top, the new rows show.
  updateScrollBar();
  // Only insertions strictly above the offset move it, so inserting at offset 0 shows the new
  // rows.
  if (insertedTop < before)
    setOffset(before + added);
  // Repaints only when the new rows begin above the bottom of the view.
  if (insertedTop < before + viewport()->height())
    viewport()->update();
}

void Listbox::rowsRemoved(const QModelIndex& parent, int first, int last) {
  if (parent.isValid())
    return;
  const qint64 before = offset();
  const qint64 removedTop = rowPosition(first);
  // Measured before Remove, while myLines still holds the removed rows.
  const qint64 removedBottom = rowPosition(last + 1);
  myLines.Remove(first, last - first + 1);
  updateScrollBar();
  // Only rows that lie wholly above the view pull the offset up; rows removed from the view or
  // below it leave the offset as it is, within the new range.
  if (removedBottom <= before)
    setOffset(before - (removedBottom - removedTop));
  viewport()->update();
}

void Listbox::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles) {
  QAbstractItemView::dataChanged(topLeft, bottomRight, roles);
  if (!topLeft.isValid() || !bottomRight.isValid())
    return;
  // Changes to other roles cannot alter a row's height.
  if (!roles.isEmpty() && !roles.contains(Qt::DisplayRole) && !roles.contains(ListboxModel::LineCountRole))
    return;
  // Rows above what the reader looks at that grow or shrink move the offset with them.
  const qint64 before = offset();
  bool changed = false;
  qint64 changeAbove = 0;
  for (int row = topLeft.row(); row <= bottomRight.row() && row < myLines.Count(); ++row) {
    const qint64 extra = extraLinesOf(row);
    const qint64 delta = extra - myLines.Extra(row);
    if (delta == 0)
      continue;
    // Rows already updated in this loop have shifted the rows below them, so each row is compared
    // against the offset shifted by the same amount. With offset 400, step 16 and an earlier row
    // above the view that grew by 2, a row now ending at 430 counts as above the view (430 <=
    // 432).
    if (rowPosition(row + 1) <= before + changeAbove * myLineStep)
      changeAbove += delta;
    myLines.Set(row, extra);
    changed = true;
  }
  if (!changed)
    return;
  updateScrollBar();
  if (changeAbove != 0)
    setOffset(before + changeAbove * myLineStep);
  viewport()->update();
}

// --- events --------------------------------------------------------------------------------

void Listbox::paintEvent(QPaintEvent* event) {
  // Starts at the row under the top of the area to be painted and stops below its bottom, so a
  // million rows cost only the rows that show.
  const int count = myLines.Count();
  if (count == 0)
    return;
  QPainter painter(viewport());
  const QRect area = event->rect();
  const qint64 top = offset();
  int row = rowAt(top + area.top());
  qint64 y = rowPosition(row) - top;
  const int columns = columnCount();
  QStyleOptionViewItem option;
  initViewItemOption(&option);
  const QItemSelectionModel* selection = selectionModel();
  while (row < count && y <= area.bottom()) {
    const int height = rowHeight(row);
    const bool selected = selection->isRowSelected(row, QModelIndex());
    for (int column = 0; column < columns; ++column) {
      const QModelIndex index = myModel->index(row, column);
      option.rect = QRect(columnViewportPosition(column), int(y), columnWidth(column), height);
      // Cells outside the area to be painted are skipped.
      if (!option.rect.intersects(area))
        continue;
      // A row shows as selected when the whole row is selected or when the cell alone is.
      option.state.setFlag(QStyle::State_Selected, selected || selection->isSelected(index));
      myDelegate->paint(&painter, option, index);
    }
    y += height;
    ++row;
  }
}

void Listbox::mousePressEvent(QMouseEvent* event) {
  // The owner reads the row under the pointer in list rows.
  myModel->Flush();
  // Both a right click and a left click with the Control modifier count as contextual.
  const bool contextual = event->button() == Qt::RightButton ||
                          (event->button() == Qt::LeftButton && (event->modifiers() & Qt::ControlModifier));
  // The owner's MouseDown handler may take the press; otherwise the base view selects the row as
  // usual.
  if (MouseDown && MouseDown(event->position().toPoint(), contextual)) {
    event->accept();
    return;
  }
  QAbstractItemView::mousePressEvent(event);
}

void Listbox::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  // The keypad modifier is ignored, so the same keys from the keypad behave alike.
  const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
  // The Menu key alone, or Shift+F10, asks for the contextual menu.
  const bool contextual = (key == Qt::Key_Menu && modifiers == Qt::NoModifier) ||
                          (key == Qt::Key_F10 && modifiers == Qt::ShiftModifier);
  if (contextual && contextualKey()) {
    event->accept();
    return;
  }
  const bool page = key == Qt::Key_PageDown || key == Qt::Key_PageUp;
  // Paging stays inside a row taller than the view before it moves to another row. Shift is
  // allowed as the only modifier.
  if (page && (modifiers & ~Qt::ShiftModifier) == Qt::NoModifier && pageWithinCurrentRow(key == Qt::Key_PageDown)) {
    event->accept();
    return;
  }

  const QPersistentModelIndex before = currentIndex();
  QAbstractItemView::keyPressEvent(event);
  const QModelIndex now = currentIndex();
  if (!now.isValid())
    return;
  switch (key) {
    case Qt::Key_Home:
      // For the first row, Home scrolls to the very top even when that row is taller than the
      // view.
      if (now.row() == 0)
        setOffset(0);
      break;
    case Qt::Key_End:
      if (now.row() == myLines.Count() - 1)
        setOffset(contentHeight() - viewport()->height());
      break;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
      // The view keeps its place in a tall row the pointer chose (see scrollTo); one the keys
      // chose is read from its start.
      if (now != before && rowHeight(now.row()) >= viewport()->height())
        scrollTo(now, PositionAtTop);
      break;
    default:
      break;
  }
}

bool Listbox::pageWithinCurrentRow(bool down) {
  const QModelIndex current = currentIndex();
  const qint64 view = viewport()->height();
  // Applies only when the current row is taller than the view.
  if (!current.isValid() || rowHeight(current.row()) <= view)
    return false;
  const qint64 top = rowPosition(current.row());
  const qint64 bottom = top + rowHeight(current.row());
  const qint64 before = offset();
  if (down) {
    // The row must reach past the bottom of the view while starting above it.
    if (top >= before + view || bottom <= before + view)
      return false;
    // With a 300-pixel view and the row spanning 0..1000, offset 0 moves to 300, and offset 600
    // moves to min(900, 700) = 700, which lines up the row's bottom with the view's bottom.
    setOffset(std::min(before + view, bottom - view));
  } else {
    if (bottom <= before || top >= before)
      return false;
    // The upward mirror image: at most one page up, and never above the row's top.
    setOffset(std::max(before - view, top));
  }
  // Past a scroll bar's reach the offset moves in steps; a step that does not move moves on.
  return offset() != before;
}

void Listbox::contextMenuEvent(QContextMenuEvent* event) {
  // The platform's own report of the Menu key; the mouse's contextual clicks reach MouseDown as
  // presses.
  if (event->reason() == QContextMenuEvent::Keyboard && contextualKey()) {
    event->accept();
    return;
  }
  QAbstractItemView::contextMenuEvent(event);
}

bool Listbox::contextualKey() {
  // Without a MouseDown handler the key is left to the base view.
  if (!MouseDown)
    return false;
  myModel->Flush();
  QPoint pos = viewport()->rect().topLeft();
  const QModelIndex current = currentIndex();
  if (current.isValid()) {
    // Brings the current row into view first, so the menu opens beside it.
    scrollTo(current);
    const QRect row(0, visualRect(current).top(), viewport()->width(), rowHeight(current.row()));
    const QRect shown = row.intersected(viewport()->rect());
    // Below the first line of the row that shows, where its text starts: the menu leaves that
    // line readable.
    if (!shown.isEmpty())
      pos = {shown.left() + ListboxDelegate::kTextMargin, std::min(shown.bottom(), shown.top() + myBaseHeight - 1)};
  }
  return MouseDown(pos, true);
}

void Listbox::changeEvent(QEvent* event) {
  QAbstractItemView::changeEvent(event);
  // Row heights depend on the font's line sizes, so they are measured again and every row's height
  // is rebuilt.
  if (event->type() == QEvent::FontChange) {
    measureFont();
    rebuildLines();
    updateGeometries();
    viewport()->update();
  }
}

void Listbox::keyboardSearch(const QString&) {
  // Matching typed text reads every row's whole text: with a million rows, a freeze.
}

#pragma once

#include "framework/ListboxModel.h"
#include "framework/RowLineTree.h"

#include <QAbstractItemView>
#include <QColor>
#include <functional>

class ListboxDelegate;
class QHeaderView;

// The framework's list box: a view of its own over a ListboxModel. Its row operations speak in
// list rows and see every row added so far; its reads first hand pending rows to the view, so
// that a row number the caller reads and the view's row of that number are the same row.
//
// Rows have an automatic height: a row shows every line of its tallest cell, unwrapped. The
// model counts a cell's lines when its text is set; the view keeps the rows' line counts in a
// RowLineTree, so a row's top and the row at a given height cost O(log n), and inserting at the
// top or appending costs O(log n). It scrolls by pixels, so that a row taller than the view can
// be read through, by the keys too: a row the keys move to shows from its start, Page Down and
// Page Up go through a row taller than the view before they move on, and Home and End show the
// very start and end of the list. Painting touches only what shows: the visible rows, their
// visible lines and of each line a prefix no longer than the cell is wide (see ListboxDelegate).
class Listbox : public QAbstractItemView {
  Q_OBJECT

 public:
  explicit Listbox(int columns, QWidget* parent = nullptr);

  ListboxModel* Model() const { return myModel; }

  int ListCount();
  // The row added or inserted last, -1 when none.
  int LastIndex();
  void InsertRow(int row, const QString& firstCell);
  void AddRow(const QString& firstCell);
  void RemoveRow(int row);
  void DeleteAllRows();
  QString Cell(int row, int column);
  void SetCell(int row, int column, const QString& text);
  // The text is leadingBlanks blanks followed by text; the list keeps the blanks as a count.
  void SetCell(int row, int column, qsizetype leadingBlanks, const QString& text);
  Variant CellTag(int row, int column);
  void SetCellTag(int row, int column, const Variant& tag);
  void SetCellTag(int row, int column, int tag);
  PicturePtr RowPicture(int row);
  void SetRowPicture(int row, const PicturePtr& picture);

  // Column widths in pixels, separated by commas ("30" or "150,80"); the last column takes
  // what is left.
  void SetColumnWidths(const QString& widths);
  void SetHasHeading(bool hasHeading);
  bool HasHeading() const;
  void SetHeading(int column, const QString& text);

  // The owner's say in how a cell looks: the colour behind it and the colour of its text.
  // An invalid colour keeps the style's. Called while painting, with the view's index.
  std::function<QColor(const QModelIndex& index)> CellBackgroundPaint;
  std::function<QColor(const QModelIndex& index)> CellTextPaint;
  // A mouse press on the list, at pos in the list's viewport; contextual is true for a
  // secondary-button click or a Ctrl+click. True when the owner handled it: the list then
  // leaves the press alone. The view shows every row by then: the row at pos is the list row of
  // that number. The keyboard's context-menu keys (Menu, Shift+F10) report a contextual click
  // too, at the current row, brought into view first (at the rows' top left without one).
  std::function<bool(const QPoint& pos, bool contextual)> MouseDown;

  // Geometry, in the view's rows and viewport pixels.
  int columnWidth(int column) const;
  void setColumnWidth(int column, int width);
  int columnViewportPosition(int column) const;
  int rowHeight(int row) const;
  // The row's top in the whole list, from the top of row 0.
  qint64 rowPosition(int row) const;
  qint64 contentHeight() const;
  QHeaderView* horizontalHeader() const { return myHeader; }
  ListboxDelegate* Delegate() const { return myDelegate; }
  // One line's height, and the height of a row of one line.
  int LineStep() const { return myLineStep; }
  int BaseRowHeight() const { return myBaseHeight; }

  QRect visualRect(const QModelIndex& index) const override;
  void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
  QModelIndex indexAt(const QPoint& point) const override;
  void keyboardSearch(const QString& search) override;
  void reset() override;

 protected:
  QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
  int horizontalOffset() const override;
  int verticalOffset() const override;
  bool isIndexHidden(const QModelIndex& index) const override;
  void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override;
  QRegion visualRegionForSelection(const QItemSelection& selection) const override;
  void updateGeometries() override;
  void scrollContentsBy(int dx, int dy) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void changeEvent(QEvent* event) override;

 protected Q_SLOTS:
  void rowsInserted(const QModelIndex& parent, int start, int end) override;
  void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                   const QList<int>& roles = QList<int>()) override;

 private:
  void rowsRemoved(const QModelIndex& parent, int first, int last);
  // The row's lines beyond its first, as far as a row may be tall.
  qint64 extraLinesOf(int row) const;
  void rebuildLines();
  // The scroll bar's range after the rows changed: all that a row change moves.
  void updateScrollBar();
  void measureFont();
  qint64 offset() const;
  void setOffset(qint64 pixels);
  int rowAt(qint64 contentY) const;
  // The keyboard's request for the contextual menu, reported to MouseDown; true when handled.
  bool contextualKey();
  // Page Down or Up within the current row while it runs on beyond the view; false when the
  // row has no more to show that way, and the key moves to another row.
  bool pageWithinCurrentRow(bool down);
  void syncHeader();
  int columnCount() const;

  ListboxModel* myModel;
  ListboxDelegate* myDelegate;
  QHeaderView* myHeader;
  RowLineTree myLines;
  // Widths of every column but the last, which takes the rest.
  std::vector<int> myColumnWidths;
  int myLineStep = 1;
  int myBaseHeight = 1;
  // Pixels per step of the scroll bar: 1 unless the content is taller than a scroll bar reaches.
  qint64 myScrollScale = 1;
  bool mySyncingHeader = false;
  int myLastIndex = -1;
};

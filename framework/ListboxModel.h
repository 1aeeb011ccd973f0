#pragma once

#include "framework/Picture.h"
#include "framework/TextLines.h"
#include "framework/Variant.h"

#include <QAbstractTableModel>
#include <QElapsedTimer>
#include <QHash>
#include <QPixmap>
#include <QSharedData>
#include <QStringList>
#include <QTimer>
#include <array>
#include <deque>
#include <vector>

// The rows of a Listbox, as raw values: cell texts, cell tags and one picture per row. How a
// row looks (stripes, colours) is the view's business, see ListboxDelegate.
//
// Rows live in a deque, so inserting at the top and appending are both O(1). Rows inserted at
// the top or appended within one event-loop turn reach the views as one insertion, when the
// turn ends (or earlier, at Flush). While rows stream in, insertions reach the views at most
// every kFlushIntervalMs, so that a view repaints at a frame rate rather than once per row.
// Until then rows are pending: the row operations of this class already count them, the
// item-model interface (rowCount, data) does not yet.
//
// A cell's lines are counted once, when its text is set (LineCountRole). A cell may keep
// leading blanks as a count: its text is built with them only when it is read.
class ListboxModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum Role {
    CellTagRole = Qt::UserRole + 1,  // the cell tag; an invalid QVariant when none is set
    RowPictureRole,                  // the row's PicturePtr (column 0 only)
    LineCountRole,                   // the number of lines of the cell's text
  };

  // A cell as painting needs it, without building its text: the text as stored, the blanks
  // that go before it, and its lines. lines is valid until the model next changes.
  struct CellParts {
    QString text;
    qsizetype blanks = 0;
    const TextLines* lines = nullptr;
  };

  explicit ListboxModel(int columns, QObject* parent = nullptr);
  ~ListboxModel() override;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  // Row operations, in list rows: pending rows count.
  int Count() const { return int(myRows.size()); }
  void InsertRow(int row, const QString& firstCell);
  void RemoveRow(int row);
  void RemoveAll();
  QString Cell(int row, int column) const;
  void SetCell(int row, int column, const QString& text);
  // The cell's text is leadingBlanks blanks followed by text; the row keeps the blanks as a count.
  void SetCell(int row, int column, qsizetype leadingBlanks, const QString& text);
  Variant CellTag(int row, int column) const;
  void SetCellTag(int row, int column, const Variant& tag);
  void SetCellTag(int row, int column, int tag);
  PicturePtr RowPicture(int row) const;
  void SetRowPicture(int row, const PicturePtr& picture);
  void SetHeading(int column, const QString& text);

  // For the views, in view rows.
  CellParts PartsOf(const QModelIndex& index) const;
  // The most lines of any cell of the row.
  qsizetype RowLineCount(int viewRow) const;

  // Hands the pending rows to the views now.
  void Flush();
  int PendingCount() const { return myPendingTop + myPendingBottom; }
  // Rows of earlier clears whose memory is still being given back, a slice per turn.
  qsizetype RetiredCount() const;

 private:
  static constexpr int kInlineColumns = 2;
  static constexpr int kFlushIntervalMs = 30;
  static constexpr qsizetype kMaxInlineBlanks = (qsizetype(1) << 28) - 1;

  // What few rows need: texts of further columns, tags that are not 32-bit integers, the lines
  // of cells that have more than one. Shared between copies of a row until one changes.
  struct RowExtra : QSharedData {
    std::vector<QString> cells;
    std::vector<Variant> tags;
    std::vector<TextLines> lines;
  };
  // Kept small on purpose: a console holds millions of these. Copies share their texts.
  struct Row {
    std::array<QString, kInlineColumns> cells;
    std::array<qint32, kInlineColumns> intTags{};
    quint32 picture = 0;  // index into myPictures; 0 is none
    quint32 intTagSet : kInlineColumns = 0;  // bit c: intTags[c] holds the tag of column c
    quint32 manyLines : 1 = 0;               // some cell has more than one line: see extra
    quint32 blanksColumn : 1 = 0;            // the inline cell that the blanks go before
    quint32 blanks : 28 = 0;
    QSharedDataPointer<RowExtra> extra;
  };

  Row& at(int row);
  const Row& at(int row) const;
  void checkColumn(int column) const;
  RowExtra& extraOf(Row& row);
  const QString& storedText(const Row& row, int column) const;
  qsizetype blanksOf(const Row& row, int column) const;
  const TextLines& linesOf(const Row& row, int column) const;
  void storeText(Row& row, int column, const QString& text);
  void cellChanged(int row, int column);
  void schedulePendingFlush();
  void freeRetiredSlice();
  quint32 internPicture(const PicturePtr& picture);
  const QPixmap& pixmapOf(quint32 picture) const;

  int myColumns;
  // Storage order: [pending at the top][rows the views know][pending at the bottom]. A list row
  // is its storage index; a view row is offset by myPendingTop.
  std::deque<Row> myRows;
  int myPendingTop = 0;
  int myPendingBottom = 0;
  QTimer myFlushTimer;
  QElapsedTimer mySinceFlush;
  // Freeing a million rows at once would hold the event loop for a good part of a second.
  std::vector<std::deque<Row>> myRetired;
  QTimer myRetireTimer;

  // Row pictures are few and shared by many rows: rows hold an index into this table.
  std::vector<PicturePtr> myPictures;
  QHash<const Picture*, quint32> myPictureIndex;
  mutable std::vector<QPixmap> myPixmaps;

  QStringList myHeadings;
};

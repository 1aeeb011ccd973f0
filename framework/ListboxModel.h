#pragma once

#include "framework/Picture.h"
#include "framework/Variant.h"

#include <QAbstractTableModel>
#include <QElapsedTimer>
#include <QHash>
#include <QPixmap>
#include <QStringList>
#include <QTimer>
#include <array>
#include <deque>
#include <memory>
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
class ListboxModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum Role {
    CellTagRole = Qt::UserRole + 1,  // the cell tag; an invalid QVariant when none is set
    RowPictureRole,                  // the row's PicturePtr (column 0 only)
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
  Variant CellTag(int row, int column) const;
  void SetCellTag(int row, int column, const Variant& tag);
  void SetCellTag(int row, int column, int tag);
  PicturePtr RowPicture(int row) const;
  void SetRowPicture(int row, const PicturePtr& picture);
  void SetHeading(int column, const QString& text);

  // Hands the pending rows to the views now.
  void Flush();
  int PendingCount() const { return myPendingTop + myPendingBottom; }
  // Rows of earlier clears whose memory is still being given back, a slice per turn.
  qsizetype RetiredCount() const;

 private:
  static constexpr int kInlineColumns = 2;
  static constexpr int kFlushIntervalMs = 30;

  // What few rows need: texts of further columns, tags that are not 32-bit integers.
  struct RowExtra {
    std::vector<QString> cells;
    std::vector<Variant> tags;
  };
  // Kept small on purpose: a console holds millions of these.
  struct Row {
    std::array<QString, kInlineColumns> cells;
    std::array<qint32, kInlineColumns> intTags{};
    quint32 picture = 0;  // index into myPictures; 0 is none
    quint8 intTagSet = 0;  // bit c: intTags[c] holds the tag of column c
    std::unique_ptr<RowExtra> extra;
  };

  Row& at(int row);
  const Row& at(int row) const;
  void checkColumn(int column) const;
  RowExtra& extraOf(Row& row);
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

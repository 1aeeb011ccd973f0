#pragma once

#include <QStyledItemDelegate>
#include <functional>

class Listbox;

// Draws a Listbox's cells with the colours its owner chooses (the list's CellBackgroundPaint and
// CellTextPaint): every line of the text, never wrapped or elided, as far as 10,000 pixels from
// the text's left edge.
//
// It lays out only what can show: the lines inside the viewport, the leading blanks the row
// keeps as a count as an offset, and of each line a prefix of at most as many characters as the
// cell has pixels to show them in. So a row's paint costs the same whatever its text's length.
class ListboxDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  explicit ListboxDelegate(Listbox* list);

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  // What painting has cost: the characters handed to text layout so far.
  qint64 CharactersLaidOut() const { return myCharactersLaidOut; }
  // Called with every piece of text that is drawn: the cell, the line's number and the piece.
  std::function<void(const QModelIndex& index, qsizetype line, QStringView text)> LaidOut;

  // Text further right than this from its left edge never shows.
  static constexpr int kWrapWidth = 10000;
  // Between a cell's left edge and its text, and between a row's top and its first line.
  static constexpr int kTextMargin = 4;
  static constexpr int kTopMargin = 2;

 private:
  Listbox* myList;
  mutable qint64 myCharactersLaidOut = 0;
};

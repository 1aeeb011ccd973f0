#pragma once

#include <QtGlobal>
#include <vector>

// Running sums over a list's rows of their extra lines (a row's lines less one), so that in a
// list of rows of mixed heights a row's top, and the row at a height, are found in O(log n).
//
// A Fenwick tree over positions, with free room before the first row and after the last: a row
// inserted at the top takes the position before the first, an appended row the one after the
// last, each in O(log n); running out of room grows it by half the rows (amortised O(1)).
// Positions without a row hold 0, so a sum over positions is a sum over rows. Inserting or
// removing rows elsewhere rebuilds the tree in O(n).
class RowLineTree {
 public:
  int Count() const { return myCount; }
  qint64 TotalExtra() const { return myTotal; }

  void Clear();
  // extra holds the new rows' extra lines, in row order.
  void Insert(int row, const std::vector<qint64>& extra);
  void Remove(int first, int count);
  void Set(int row, qint64 extra);

  qint64 Extra(int row) const;
  // The extra lines of the rows above row (0 <= row <= Count()).
  qint64 ExtraBefore(int row) const;

  // With a row's top at row * base + ExtraBefore(row) * step (base > 0, step >= 0): the last row
  // whose top is at or above y; 0 when y lies above every row. Count() must be > 0.
  int RowAt(qint64 y, qint64 base, qint64 step) const;

  // Positions held, rows or room: what the tree costs in memory, 8 bytes each.
  qsizetype Capacity() const { return capacity(); }

 private:
  qsizetype capacity() const { return myTree.empty() ? 0 : qsizetype(myTree.size()) - 1; }
  qint64 prefix(qsizetype position) const;
  void add(qsizetype position, qint64 delta);
  void rebuild(qsizetype frontRoom, qsizetype backRoom, int insertAt, const std::vector<qint64>& inserted,
               int removeFirst, int removeCount);

  // 1-based: node k holds the sum over the positions k - lowbit(k) .. k - 1 (0-based).
  std::vector<qint64> myTree;
  qsizetype myFront = 0;
  int myCount = 0;
  qint64 myTotal = 0;
};

/*
 * A row's position is myFront + row. Insert and Remove work in place at either end and otherwise
 * call rebuild, which unpacks the sums into each position's own value, copies them with the change
 * into a fresh array with new room and sums them again. myTotal is kept beside the tree so
 * TotalExtra costs nothing, and RowAt descends the tree in halving steps.
 */
#include "framework/RowLineTree.h"

#include <algorithm>

namespace {

constexpr qsizetype kMinimumRoom = 16;

// Lowest set bit by two's complement: lowBit(12) = 4, lowBit(7) = 1.
inline qsizetype lowBit(qsizetype k) { return k & -k; }

}  // namespace

void RowLineTree::Clear() {
  std::vector<qint64>().swap(myTree);
  myFront = 0;
  myCount = 0;
  myTotal = 0;
}

// Sums positions 0 .. position - 1: prefix(6) adds node 6 (positions 4 and 5) and node 4
// (positions 0 to 3).
qint64 RowLineTree::prefix(qsizetype position) const {
  qint64 sum = 0;
  for (qsizetype k = position; k > 0; k -= lowBit(k))
    sum += myTree[size_t(k)];
  return sum;
}

// Steps from node position + 1 up through every node whose range covers the position, stopping at
// the capacity.
void RowLineTree::add(qsizetype position, qint64 delta) {
  const qsizetype cap = capacity();
  for (qsizetype k = position + 1; k <= cap; k += lowBit(k))
    myTree[size_t(k)] += delta;
}

qint64 RowLineTree::Extra(int row) const {
  const qsizetype position = myFront + row;
  return prefix(position + 1) - prefix(position);
}

qint64 RowLineTree::ExtraBefore(int row) const { return prefix(myFront + row); }

void RowLineTree::Set(int row, qint64 extra) {
  const qint64 delta = extra - Extra(row);
  if (delta == 0)
    return;
  add(myFront + row, delta);
  myTotal += delta;
}

void RowLineTree::Insert(int row, const std::vector<qint64>& extra) {
  const auto k = qsizetype(extra.size());
  if (k == 0)
    return;
  const qsizetype backRoom = capacity() - myFront - myCount;
  // Values go in last first so that extra[0] ends at the new front; an empty tree does not take
  // this path.
  if (row == 0 && myCount > 0 && myFront >= k) {
    for (qsizetype i = k - 1; i >= 0; --i) {
      --myFront;
      add(myFront, extra[size_t(i)]);
      myTotal += extra[size_t(i)];
    }
    myCount += int(k);
  } else if (row == myCount && backRoom >= k) {
    for (qsizetype i = 0; i < k; ++i) {
      add(myFront + myCount, extra[size_t(i)]);
      myTotal += extra[size_t(i)];
      ++myCount;
    }
  } else {
    // Room for about half as many rows again on the side that grows.
    const qsizetype room = std::max(kMinimumRoom, (myCount + k) / 2);
    const bool atTop = row == 0 && myCount > 0;
    const bool atEnd = row == myCount && myCount > 0;
    // Only the growing side gets new room, and the other keeps what it had; an empty tree gets
    // kMinimumRoom on both sides. With 100 rows and 4 appended to an end with less than 4 free,
    // the back gets max(16, 52) = 52.
    rebuild(atTop ? room : myCount == 0 ? kMinimumRoom : myFront, atEnd ? room : myCount == 0 ? kMinimumRoom : backRoom,
            row, extra, 0, 0);
  }
}

void RowLineTree::Remove(int first, int count) {
  if (count <= 0)
    return;
  // At either end the rows are zeroed in place, which keeps free positions at 0, and their
  // positions become room.
  if (first == 0 || first + count == myCount) {
    for (int i = 0; i < count; ++i) {
      const qint64 value = Extra(first + i);
      add(myFront + first + i, -value);
      myTotal -= value;
    }
    if (first == 0)
      myFront += count;
    myCount -= count;
    return;
  }
  rebuild(myFront, capacity() - myFront - myCount, 0, {}, first, count);
}

void RowLineTree::rebuild(qsizetype frontRoom, qsizetype backRoom, int insertAt, const std::vector<qint64>& inserted,
                          int removeFirst, int removeCount) {
  // Every position's own value: the sums undone, last node first.
  const qsizetype oldCap = capacity();
  // Going down, a node still holds its full sum when it is taken from its parent; afterwards node
  // p + 1 holds position p's own value.
  for (qsizetype k = oldCap; k >= 1; --k) {
    const qsizetype parent = k + lowBit(k);
    if (parent <= oldCap)
      myTree[size_t(parent)] -= myTree[size_t(k)];
  }
  const int newCount = myCount + int(inserted.size()) - removeCount;
  const qsizetype cap = frontRoom + newCount + backRoom;
  std::vector<qint64> tree(size_t(cap) + 1, 0);
  size_t to = size_t(frontRoom) + 1;
  myTotal = 0;
  const auto put = [&](qint64 value) {
    tree[to++] = value;
    myTotal += value;
  };
  for (int row = 0; row < myCount; ++row) {
    if (row == insertAt)
      std::for_each(inserted.begin(), inserted.end(), put);
    if (row < removeFirst || row >= removeFirst + removeCount)
      put(myTree[size_t(myFront + row) + 1]);
  }
  if (insertAt >= myCount)
    std::for_each(inserted.begin(), inserted.end(), put);

  for (qsizetype k = 1; k <= cap; ++k) {
    const qsizetype parent = k + lowBit(k);
    if (parent <= cap)
      tree[size_t(parent)] += tree[size_t(k)];
  }
  myTree.swap(tree);
  myFront = frontRoom;
  myCount = newCount;
}

// With base 10, step 10 and extras 0, 2, 0, the tops are 0, 10 and 40, so y = 25 gives row 1.
int RowLineTree::RowAt(qint64 y, qint64 base, qint64 step) const {
  if (myCount == 0 || y < 0)
    return 0;
  const qsizetype cap = capacity();
  const qsizetype last = myFront + myCount - 1;
  qsizetype position = 0;  // positions consumed: the answer's position, once done
  qint64 sum = 0;          // the values of the positions consumed
  qsizetype stepSize = 1;
  while (stepSize * 2 <= cap)
    stepSize *= 2;
  for (; stepSize > 0; stepSize /= 2) {
    const qsizetype next = position + stepSize;
    if (next > last)
      continue;
    const qint64 nextSum = sum + myTree[size_t(next)];
    // The top of the row at position next; positions before the first row hold none.
    const bool above = next <= myFront || qint64(next - myFront) * base + nextSum * step <= y;
    if (above) {
      position = next;
      sum = nextSum;
    }
  }
  return int(std::max<qsizetype>(0, position - myFront));
}

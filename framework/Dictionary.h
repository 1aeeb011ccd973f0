#pragma once

#include "framework/Variant.h"

#include <QHash>
#include <QString>
#include <vector>

// A map from String keys to values that keeps its keys in the order of their first insertion.
// Keys compare exactly (letter case counts).
class Dictionary {
 public:
  int Count() const { return int(myEntries.size()); }
  bool HasKey(const QString& key) const { return myIndex.contains(key); }
  // Raises KeyNotFoundException when the key is absent.
  Variant Value(const QString& key) const;
  // Replaces the value of a present key in place; a new key goes to the end.
  void SetValue(const QString& key, const Variant& value);

  // The key and the value of entry number index, counted from 0 in key order; both raise
  // OutOfBoundsException for an index outside 0 to Count() - 1.
  QString Key(int index) const;
  Variant ValueAt(int index) const;

 private:
  std::vector<std::pair<QString, Variant>> myEntries;
  QHash<QString, int> myIndex;
};

#pragma once

#include "framework/Variant.h"

#include <vector>

// An ordered list of values, counted from 1.
class Collection {
 public:
  int Count() const { return int(myItems.size()); }
  void Add(const Variant& value) { myItems.push_back(value); }
  // Raises OutOfBoundsException for an index outside 1 to Count().
  Variant Item(int index) const;

 private:
  std::vector<Variant> myItems;
};

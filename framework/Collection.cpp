/*
 * Checks the 1-based index, then reads the vector at index - 1.
 */
#include "framework/Collection.h"

#include "framework/RuntimeException.h"

Variant Collection::Item(int index) const {
  if (index < 1 || index > Count())
    throw OutOfBoundsException(QStringLiteral("Collection index out of bounds"));
  return myItems[size_t(index - 1)];
}

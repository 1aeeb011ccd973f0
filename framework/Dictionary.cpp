/*
 * Entries sit in a vector in insertion order, and a hash maps each key to its vector position.
 * This keeps lookup by key and by position both direct. Nothing here removes an entry, so stored
 * positions never go stale.
 */
#include "framework/Dictionary.h"

#include "framework/RuntimeException.h"

Variant Dictionary::Value(const QString& key) const {
  const auto it = myIndex.constFind(key);
  if (it == myIndex.constEnd())
    throw KeyNotFoundException(QStringLiteral("Key not found: ") + key);
  return myEntries[size_t(*it)].second;
}

void Dictionary::SetValue(const QString& key, const Variant& value) {
  const auto it = myIndex.constFind(key);
  if (it != myIndex.constEnd()) {
    // Overwriting in place keeps the key at its first position.
    myEntries[size_t(*it)].second = value;
    return;
  }
  myEntries.emplace_back(key, value);
  myIndex.insert(key, int(myEntries.size() - 1));
}

QString Dictionary::Key(int index) const {
  if (index < 0 || index >= Count())
    throw OutOfBoundsException(QStringLiteral("Dictionary index out of bounds"));
  return myEntries[size_t(index)].first;
}

Variant Dictionary::ValueAt(int index) const {
  if (index < 0 || index >= Count())
    throw OutOfBoundsException(QStringLiteral("Dictionary index out of bounds"));
  return myEntries[size_t(index)].second;
}

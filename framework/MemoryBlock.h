/*
 * Holds raw bytes as a value with their size, read-only access to them, and equality that compares
 * the bytes.
 */
#pragma once

#include <QByteArray>

// A block of raw bytes.
class MemoryBlock {
 public:
  MemoryBlock() = default;
  explicit MemoryBlock(const QByteArray& bytes);

  qsizetype Size() const { return myBytes.size(); }
  const QByteArray& Data() const { return myBytes; }

  bool operator==(const MemoryBlock& other) const = default;

 private:
  QByteArray myBytes;
};

/*
 * Holds the given bytes as the block's contents.
 */
#include "framework/MemoryBlock.h"

MemoryBlock::MemoryBlock(const QByteArray& bytes) : myBytes(bytes) {}

#pragma once
// Heap blocks taken by the whole test program, counted where they are taken: malloc,
// calloc, realloc and aligned_alloc, so that what a library (SQLite, the C++ library)
// takes straight from the C heap is seen as well as operator new. Counted on glibc builds
// without a sanitizer (which brings a heap of its own); elsewhere HeapBlocksCounted() is
// false and the count stays 0.

#include <cstdint>

namespace test {

bool HeapBlocksCounted();
std::uint64_t HeapBlocks();

}  // namespace test

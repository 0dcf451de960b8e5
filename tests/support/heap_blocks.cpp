/*
 * Replaces the program's C allocation functions on glibc builds without a sanitizer: each
 * allocating call adds one to a shared atomic counter, then goes on to glibc's allocator.
 * HeapBlocks reads that counter.
 */
#include "support/heap_blocks.h"

#include <atomic>
#include <cstddef>

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer) || \
    __has_feature(thread_sanitizer)
#define HAMLET_SANITIZED_HEAP 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define HAMLET_SANITIZED_HEAP 1
#endif

namespace {
// Constant-initialised, so allocations made before other static constructors run are counted too.
// Relaxed order is enough because no other data is published through it.
std::atomic<std::uint64_t> blocks{0};
}  // namespace

#if defined(__GLIBC__) && !defined(HAMLET_SANITIZED_HEAP)
// glibc's own entry points: the program's malloc counts, then hands the call on.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* block);

void* malloc(std::size_t size) {
    blocks.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) {
    blocks.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(count, size);
}
void* realloc(void* block, std::size_t size) {
    // Counts the call, even when the block is resized in place or the request fails.
    blocks.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(block, size);
}
void* aligned_alloc(std::size_t alignment, std::size_t size) {
    blocks.fetch_add(1, std::memory_order_relaxed);
    return __libc_memalign(alignment, size);
}
void free(void* block) {
    // The count is not lowered here, so it is a running total and not the number of live blocks.
    __libc_free(block);
}
}

namespace test {
bool HeapBlocksCounted() {
    return true;
}
}  // namespace test
#else
namespace test {
bool HeapBlocksCounted() {
    return false;
}
}  // namespace test
#endif

namespace test {
std::uint64_t HeapBlocks() {
    return blocks.load(std::memory_order_relaxed);
}
}  // namespace test

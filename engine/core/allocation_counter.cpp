/*
 * Replaces global operator new and delete with versions on malloc and free that count calls, live
 * bytes and the highest live total. The new forms go through Allocate or AllocateAligned, which
 * pass the block to Count; the delete forms end in Free, which takes the block's size off again.
 * Nothing on these paths may itself use operator new, or it would call itself without end.
 */
#include "engine/core/allocation_counter.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>

#include <malloc.h>

namespace {
std::atomic<std::uint64_t> allocations{0};
std::atomic<std::int64_t> liveBytes{0}, peakBytes{0};

void Count(void* p) {
    // The usable size can exceed the size asked for; Free measures the same way, so the two cancel
    // out.
    const auto size = static_cast<std::int64_t>(malloc_usable_size(p));
    const std::int64_t live = liveBytes.fetch_add(size, std::memory_order_relaxed) + size;
    std::int64_t peak = peakBytes.load(std::memory_order_relaxed);
    // A failed exchange reloads `peak`. With live 1200 and peak 1000, 1200 is stored; if another
    // thread stores 1300 first, the loop sees 1300 and stops.
    while (live > peak && !peakBytes.compare_exchange_weak(peak, live, std::memory_order_relaxed)) {
    }
}

void Free(void* p) {
    if (!p) return;
    // Has to come before std::free, since a freed block can no longer be measured.
    liveBytes.fetch_sub(static_cast<std::int64_t>(malloc_usable_size(p)),
                        std::memory_order_relaxed);
    std::free(p);
}

void* Allocate(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would be taken for a failure below.
    if (size == 0) size = 1;
    if (void* p = std::malloc(size)) {
        Count(p);
        return p;
    }
    throw std::bad_alloc();
}

void* AllocateAligned(std::size_t size, std::align_val_t align) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    std::size_t a = static_cast<std::size_t>(align);
    // Rounds up to a multiple of the alignment for aligned_alloc: 100 bytes at 64 become 128. A
    // size of 0 stays 0 and is raised to 64 by the next line.
    std::size_t rounded = (size + a - 1) / a * a;
    if (rounded == 0) rounded = a;
    if (void* p = std::aligned_alloc(a, rounded)) {
        Count(p);
        return p;
    }
    throw std::bad_alloc();
}
}  // namespace

namespace engine {
std::uint64_t AllocationCount() {
    return allocations.load(std::memory_order_relaxed);
}
std::uint64_t AllocatedBytes() {
    return static_cast<std::uint64_t>(std::max<std::int64_t>(0, liveBytes.load()));
}
std::uint64_t PeakAllocatedBytes() {
    return static_cast<std::uint64_t>(std::max<std::int64_t>(0, peakBytes.load()));
}
}  // namespace engine

void* operator new(std::size_t size) {
    return Allocate(size);
}
void* operator new[](std::size_t size) {
    return Allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    // This form reports failure as null; an exception leaving a noexcept function would end the
    // program.
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new(std::size_t size, std::align_val_t align) {
    return AllocateAligned(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align) {
    return AllocateAligned(size, align);
}
void operator delete(void* p) noexcept {
    Free(p);
}
void operator delete[](void* p) noexcept {
    Free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    Free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    Free(p);
}
// Memory from aligned_alloc is released by std::free too, so the alignment is not needed here.
void operator delete(void* p, std::align_val_t) noexcept {
    Free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    Free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    Free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    Free(p);
}

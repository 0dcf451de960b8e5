/*
 * Gives SQLite a fixed arena of slots and a separate page cache. Install registers the functions
 * below as SQLite's memory methods, and SQLite calls them from then on. Allocate picks a size
 * class, takes a freed slot or the next unused one, and stamps a header that Free, SizeOf and
 * Reallocate read back. One mutex guards the free lists and the used counts.
 */
#include "engine/storage/sqlite_memory.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace engine {
namespace {

// Slots of 32 << k bytes, k = 0 ... kClasses - 1; how many of each.
constexpr int kClasses = 12;
// Each class spans 64, 128 or 256 KiB, 1728 KiB in all. Slots are never split or merged, so a
// class that runs out goes to malloc even while larger slots are free.
constexpr std::array<std::size_t, kClasses> kSlots = {2048, 2048, 1024, 512, 256, 256,
                                                      64,   32,   16,   8,   4,   4};
constexpr std::size_t SlotBytes(int k) {
    return std::size_t{32} << k;
}
constexpr std::size_t ArenaBytes() {
    std::size_t total = 0;
    for (int k = 0; k < kClasses; ++k) total += kSlots[static_cast<std::size_t>(k)] * SlotBytes(k);
    return total;
}

// In front of every block: its size class, or -1 and its size for one from malloc.
struct alignas(16) Header {
    std::int32_t sizeClass;
    std::uint32_t unused;
    std::uint64_t size;
};
// Slots start on multiples of 32, so a 16-byte header keeps payloads 16-byte aligned. It also
// leaves the smallest slot 16 payload bytes, room for the link a freed slot carries.
static_assert(sizeof(Header) == 16);

constexpr std::size_t kPageBytes = 4096;
constexpr std::size_t kMostPageOverhead = 512;  // SQLite's header for each cached page
constexpr std::size_t kCacheSlotLimit = kPageBytes + kMostPageOverhead;

// Reserved with the program, taken up by the system only where SQLite writes.
alignas(64) std::byte arena[ArenaBytes()];
alignas(64) std::byte pageCache[SqliteMemory::kCachePages * kCacheSlotLimit];

struct Slots {
    std::mutex lock;
    std::array<std::byte*, kClasses> start{};
    std::array<std::size_t, kClasses> used{};   // slots taken from the region so far
    std::array<void*, kClasses> freed{};        // freed slots, linked through their payload
    std::atomic<std::uint64_t> overflows{0};
    bool installed = false;
    std::size_t cacheBytes = 0;

    Slots() {
        std::byte* at = arena;
        for (int k = 0; k < kClasses; ++k) {
            start[static_cast<std::size_t>(k)] = at;
            at += kSlots[static_cast<std::size_t>(k)] * SlotBytes(k);
        }
    }
};

Slots& S() {
    static Slots slots;
    return slots;
}

// The header counts towards the slot: 100 bytes need 116 and get class 2 (128 bytes). The largest
// request that fits is 65520 bytes, in class 11; above that the result is -1.
int ClassOf(std::size_t bytes) {
    const std::size_t needed = bytes + sizeof(Header);
    for (int k = 0; k < kClasses; ++k)
        if (needed <= SlotBytes(k)) return k;
    return -1;
}

Header* HeaderOf(void* payload) {
    return reinterpret_cast<Header*>(static_cast<std::byte*>(payload) - sizeof(Header));
}

void* FromMalloc(std::size_t bytes) {
    // Counted before malloc is tried, so a failed request counts too.
    S().overflows.fetch_add(1, std::memory_order_relaxed);
    auto* header = static_cast<Header*>(std::malloc(sizeof(Header) + bytes));
    if (header == nullptr) return nullptr;
    header->sizeClass = -1;
    header->size = bytes;
    return header + 1;
}

void* Allocate(int bytes) {
    if (bytes <= 0) return nullptr;
    const auto size = static_cast<std::size_t>(bytes);
    const int k = ClassOf(size);
    if (k < 0) return FromMalloc(size);
    Slots& s = S();
    const auto i = static_cast<std::size_t>(k);
    Header* header = nullptr;
    {
        std::lock_guard<std::mutex> guard(s.lock);
        if (s.freed[i] != nullptr) {
            void* payload = s.freed[i];
            // The first bytes of a freed payload hold the address of the next freed one; copying
            // them into the list head pops this slot.
            std::memcpy(&s.freed[i], payload, sizeof(void*));
            header = HeaderOf(payload);
        } else if (s.used[i] < kSlots[i]) {
            header = reinterpret_cast<Header*>(s.start[i] + s.used[i]++ * SlotBytes(k));
        }
    }
    if (header == nullptr) return FromMalloc(size);
    header->sizeClass = k;
    // The whole payload rather than the request, so that Reallocate can grow in place: a request
    // for 100 bytes records 112.
    header->size = SlotBytes(k) - sizeof(Header);
    return header + 1;
}

void Free(void* payload) {
    if (payload == nullptr) return;
    Header* header = HeaderOf(payload);
    if (header->sizeClass < 0) {
        std::free(header);
        return;
    }
    Slots& s = S();
    const auto i = static_cast<std::size_t>(header->sizeClass);
    std::lock_guard<std::mutex> guard(s.lock);
    std::memcpy(payload, &s.freed[i], sizeof(void*));
    s.freed[i] = payload;
}

int SizeOf(void* payload) {
    return payload == nullptr ? 0 : static_cast<int>(HeaderOf(payload)->size);
}

void* Reallocate(void* payload, int bytes) {
    if (payload == nullptr) return Allocate(bytes);
    // A smaller size keeps the block too, so a block never moves to a lower class.
    if (bytes <= SizeOf(payload)) return payload;
    void* grown = Allocate(bytes);
    if (grown == nullptr) return nullptr;  // SQLite keeps the old block and reports no memory
    std::memcpy(grown, payload, static_cast<std::size_t>(SizeOf(payload)));
    Free(payload);
    return grown;
}

// Gives the size Allocate records for a slot, 112 for 100. Past the largest class it rounds up to
// a multiple of 8, 70001 to 70008.
int Roundup(int bytes) {
    const int k = bytes > 0 ? ClassOf(static_cast<std::size_t>(bytes)) : 0;
    if (k < 0) return (bytes + 7) & ~7;
    return static_cast<int>(SlotBytes(k) - sizeof(Header));
}

int Init(void*) {
    return SQLITE_OK;
}
void Shutdown(void*) {}

}  // namespace

bool SqliteMemory::Install() {
    // Runs once; later calls return the first answer, a failure included.
    static const bool installed = [] {
        Slots& s = S();
        static const sqlite3_mem_methods methods = {Allocate, Free,  Reallocate, SizeOf,
                                                    Roundup,  Init,  Shutdown,   nullptr};
        if (sqlite3_config(SQLITE_CONFIG_MALLOC, &methods) != SQLITE_OK) return false;
        int overhead = 0;
        if (sqlite3_config(SQLITE_CONFIG_PCACHE_HDRSZ, &overhead) == SQLITE_OK) {
            // The overhead is known only at run time: 250 bytes, say, make 4346, rounded up to
            // 4352. If the slot exceeds 4608 bytes or SQLite refuses the cache, the allocator
            // still serves and cacheBytes stays 0.
            const std::size_t slot = (kPageBytes + static_cast<std::size_t>(overhead) + 7) & ~std::size_t{7};
            if (slot <= kCacheSlotLimit &&
                sqlite3_config(SQLITE_CONFIG_PAGECACHE, pageCache, static_cast<int>(slot),
                               kCachePages) == SQLITE_OK)
                s.cacheBytes = slot * kCachePages;
        }
        s.installed = true;
        return true;
    }();
    return installed;
}

bool SqliteMemory::Installed() {
    return S().installed;
}

std::uint64_t SqliteMemory::Overflows() {
    return S().overflows.load(std::memory_order_relaxed);
}

std::size_t SqliteMemory::ReservedBytes() {
    return ArenaBytes() + S().cacheBytes;
}

}  // namespace engine

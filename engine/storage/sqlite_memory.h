#pragma once
// SqliteMemory: the memory SQLite works in, set aside once at start, so that a save in a
// gameplay frame takes nothing from the process heap.
//
// Before SQLite first runs, Install gives it two things of its own:
//   - a page cache of kCachePages page slots (SQLITE_CONFIG_PAGECACHE), enough for the whole
//     preference store and the checkpoint thread's view of it;
//   - an allocator (SQLITE_CONFIG_MALLOC) over one block reserved up front, cut into slots
//     of twelve sizes from 32 bytes to 64 KiB. A freed slot goes back to its size's list
//     and the next request of that size takes it again: once a save has run, the next one
//     finds every slot it needs already there. Only a request larger than 64 KiB, or one of
//     a size whose slots are all in use, falls back to malloc (both counted below).
// The allocator takes a lock of its own: the checkpoint thread's connection uses it too.
//
// Install must come before any other SQLite call of the process; later, SQLite keeps the
// memory it has and Install reports false.

#include <cstddef>
#include <cstdint>

namespace engine {

class SqliteMemory {
public:
    static constexpr int kCachePages = 64;  ///< [pages] of 4 KiB in the page cache

    // Gives SQLite its memory; true when it has it (now or from an earlier call).
    static bool Install();
    static bool Installed();

    // Requests served from malloc because no slot of their size was free (or they were too
    // large), since the start: zero in a steady game.
    static std::uint64_t Overflows();
    // Bytes reserved for SQLite, page cache and slots together.
    static std::size_t ReservedBytes();
};

}  // namespace engine

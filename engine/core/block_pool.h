#pragma once
// BlockPool: keeps freed small blocks on free lists by size and hands them out again, so
// work that makes and frees the same small things over and over (routine frames, a
// physics library's tree nodes) stops reaching the heap once the lists are warm.
// Single-threaded, like the rest of the frame loop. Blocks larger than the kept sizes go
// straight to operator new and delete.

#include <cstddef>

namespace engine {

class BlockPool {
public:
    static constexpr std::size_t kGranule = 16;
    static constexpr std::size_t kClasses = 64;  ///< blocks up to 1 KiB are kept

    BlockPool() = default;
    ~BlockPool();  // frees the blocks on the lists; blocks still handed out stay the owner's
    BlockPool(const BlockPool&) = delete;
    BlockPool& operator=(const BlockPool&) = delete;

    void* Allocate(std::size_t size);
    void Free(void* block);
    // Puts `count` free blocks of every kept size up to `maxSize` on the lists now, at
    // start-up, so that the first routine of a kind started mid-game needs nothing either.
    void Reserve(std::size_t maxSize, std::size_t count);

    // A pool that lives for the whole process (blocks may be freed during static
    // destruction). `Routines()` serves coroutine frames, `Library()` third-party code.
    static BlockPool& Routines();
    static BlockPool& Library();

private:
    // Every block starts with a header that remembers its size class.
    static constexpr std::size_t kHeader = 16;
    struct Node {
        std::size_t sizeClass;  // the header's place
        Node* next;
    };
    Node* free_[kClasses] = {};
};

}  // namespace engine

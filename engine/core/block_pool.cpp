/*
 * Recycles small blocks through one singly linked free list per size class. Allocate pops a block
 * from its class or asks the heap, and Free reads the class from the header in front of the block
 * and pushes it back. The lists have no lock, so one pool must not be used from two threads at
 * once.
 */
#include "engine/core/block_pool.h"

#include <new>

namespace engine {

BlockPool::~BlockPool() {
    for (Node*& head : free_) {
        while (head) {
            Node* next = head->next;
            ::operator delete(head);
            head = next;
        }
    }
}

void* BlockPool::Allocate(std::size_t size) {
    // Rounds up to whole granules: 100 bytes give class 7, a block of 112. Class 63, or 1008
    // bytes, is the largest kept; beyond it the exact size is allocated.
    const std::size_t cls = (size + kGranule - 1) / kGranule;
    if (cls < kClasses && free_[cls]) {
        // The header still holds the class from the block's first allocation, so it is not written
        // again.
        Node* n = free_[cls];
        free_[cls] = n->next;
        return reinterpret_cast<char*>(n) + kHeader;
    }
    const std::size_t bytes = cls < kClasses ? cls * kGranule : size;
    char* raw = static_cast<char*>(::operator new(bytes + kHeader));
    *reinterpret_cast<std::size_t*>(raw) = cls;
    return raw + kHeader;
}

void BlockPool::Free(void* block) {
    if (!block) return;
    char* raw = static_cast<char*>(block) - kHeader;
    const std::size_t cls = *reinterpret_cast<std::size_t*>(raw);
    if (cls >= kClasses) {
        ::operator delete(raw);
        return;
    }
    Node* n = reinterpret_cast<Node*>(raw);
    // The link lies behind `sizeClass` in the node, so the stored class survives on the list.
    n->next = free_[cls];
    free_[cls] = n;
}

void BlockPool::Reserve(std::size_t maxSize, std::size_t count) {
    for (std::size_t cls = 1; cls < kClasses && cls * kGranule <= maxSize; ++cls) {
        std::size_t have = 0;
        for (Node* n = free_[cls]; n && have < count; n = n->next) ++have;
        // New blocks go straight onto the list (Allocate would hand the list's back).
        for (; have < count; ++have) {
            char* raw = static_cast<char*>(::operator new(cls* kGranule + kHeader));
            *reinterpret_cast<std::size_t*>(raw) = cls;
            Free(raw + kHeader);
        }
    }
}

BlockPool& BlockPool::Routines() {
    // Never deleted, so its destructor does not run at exit and late frees still find the lists.
    static BlockPool* pool = new BlockPool();
    return *pool;
}

BlockPool& BlockPool::Library() {
    static BlockPool* pool = new BlockPool();
    return *pool;
}

}  // namespace engine

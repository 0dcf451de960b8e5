#include "engine/core/ref.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace engine {
namespace {

// Records are made on more than one thread at start (the scene on the loading thread, the
// font on a thread of its own); each thread's records still count up in the order made.
std::atomic<int> nextInstanceId{1};

// Lifelines come from slabs and go back onto a free list: the lifelines of a scene sit side
// by side, so a walk over many Refs (every character, every frame) touches few cache lines
// instead of one scattered heap block each. The lock is for the loading thread of a windowed
// start, which builds the scene while the main thread opens the window.
class LifelinePool {
public:
    Lifeline* Make(Tracked* target) {
        std::lock_guard lock(mutex_);
        if (!free_) Grow();
        Slot* s = free_;
        free_ = s->next;
        s->line = Lifeline{target, 1};
        return &s->line;
    }
    void Free(Lifeline* line) {
        std::lock_guard lock(mutex_);
        Slot* s = reinterpret_cast<Slot*>(line);  // the slot starts with its lifeline
        s->next = free_;
        free_ = s;
    }

private:
    union Slot {
        Slot() : next(nullptr) {}
        Lifeline line;
        Slot* next;
    };
    static constexpr std::size_t kSlab = 512;

    void Grow() {
        slabs_.push_back(std::make_unique<Slot[]>(kSlab));
        Slot* slab = slabs_.back().get();
        for (std::size_t i = kSlab; i-- > 0;) {
            slab[i].next = free_;
            free_ = &slab[i];
        }
    }

    std::mutex mutex_;
    std::vector<std::unique_ptr<Slot[]>> slabs_;
    Slot* free_ = nullptr;
};

// Lives for the whole process: Refs may be released during static destruction.
LifelinePool& Lifelines() {
    static LifelinePool* pool = new LifelinePool();
    return *pool;
}

}  // namespace

Tracked::Tracked()
    : lifeline_(Lifelines().Make(this)),
      instanceId_(nextInstanceId.fetch_add(1, std::memory_order_relaxed)) {}

Tracked::~Tracked() {
    lifeline_->target = nullptr;
    detail::Release(lifeline_);
}

namespace detail {
void Release(Lifeline* l) {
    if (l && --l->refs == 0) Lifelines().Free(l);
}
}  // namespace detail

}  // namespace engine

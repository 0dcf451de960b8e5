/*
 * Keeps a signal's handler list sorted and holds back edits while a dispatch walks it by index.
 * When idle, Add and Remove edit the list directly; during a dispatch they queue or mark entries,
 * and EndDispatch applies both once the depth returns to zero. A second counter, shared by all
 * signals, delays freeing cleared ones.
 */
#include "engine/signals/signals.h"

#include <algorithm>

namespace engine {

void SignalBase::Add(const Entry& entry) {
    // Dead entries don't count, so a handler removed and added again within one dispatch is
    // queued, with its new order.
    if (HasLiveEntry(entry.object, entry.method)) return;
    if (dispatchDepth > 0) {
        const bool alreadyWaiting = std::any_of(
            waiting.begin(), waiting.end(),
            [&](const Entry& e) { return e.object == entry.object && e.method == entry.method; });
        if (alreadyWaiting) return;
        waiting.push_back(entry);
    } else {
        Insert(entry);
    }
    ++liveCount;
}

void SignalBase::Remove(const void* object, const void* method) {
    const auto matches = [&](const Entry& e) {
        return e.live && e.object == object && e.method == method;
    };
    // The running loop never sees queued entries, so they can be erased at once.
    const auto waitingEntry = std::find_if(waiting.begin(), waiting.end(), matches);
    if (waitingEntry != waiting.end()) {
        waiting.erase(waitingEntry);
        --liveCount;
        return;
    }
    const auto entry = std::find_if(entries.begin(), entries.end(), matches);
    if (entry == entries.end()) return;
    if (dispatchDepth > 0) {
        // Erasing would shift the entries under the running loop: mark it and sweep later.
        entry->live = false;
        ++deadCount;
    } else {
        entries.erase(entry);
    }
    --liveCount;
}

bool SignalBase::HasLiveEntry(const void* object, const void* method) const {
    return std::any_of(entries.begin(), entries.end(), [&](const Entry& e) {
        return e.live && e.object == object && e.method == method;
    });
}

// For example, a new 5 added to orders 0, 5, 7 lands at index 1.
void SignalBase::Insert(const Entry& entry) {
    // Before the first entry of an equal or higher order: the latest of equals runs first.
    const auto position =
        std::lower_bound(entries.begin(), entries.end(), entry.order,
                         [](const Entry& e, int order) { return e.order < order; });
    entries.insert(position, entry);
}

void SignalBase::EndDispatch() {
    if (--dispatchDepth == 0 && !cleared && (deadCount > 0 || !waiting.empty())) {
        ApplyWaitingChanges();
    }
    // May free this signal when it was dropped by Clear(): nothing here touches it after.
    Signals::DispatchEnded();
}

void SignalBase::ApplyWaitingChanges() {
    if (deadCount > 0) {
        std::erase_if(entries, [](const Entry& e) { return !e.live; });
        deadCount = 0;
    }
    // Inserting oldest first puts the latest of equal orders in front.
    for (const Entry& entry : waiting) Insert(entry);
    waiting.clear();
}

void Signals::Clear() {
    if (runningDispatches == 0) {
        instances.clear();
        dropped.clear();
        return;
    }
    for (std::unique_ptr<SignalBase>& instance : instances) {
        if (!instance) continue;
        // Stops the running loop, which still uses this object.
        instance->cleared = true;
        dropped.push_back(std::move(instance));
    }
    instances.clear();
}

void Signals::DispatchEnded() {
    if (--runningDispatches == 0) dropped.clear();
}

}  // namespace engine

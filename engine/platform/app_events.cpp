/*
 * Maps app events to and from their text names, and passes each raised event to the subscribed
 * listeners. Both name lookups share one table indexed by the event's enum value, as are the raise
 * counters.
 */
#include "engine/platform/app_events.h"

#include <algorithm>

namespace engine {

namespace {

// Same order as the AppEvent enumerators: "back" at index 6 is AppEvent::Back. Reordering one
// without the other changes names silently.
constexpr std::array<const char*, kAppEventCount> kNames = {
    "focus-lost", "focus-gained", "minimised", "restored",
    "background", "foreground",   "back",      "quit",
};

}  // namespace

const char* AppEventName(AppEvent event) {
    return kNames[static_cast<std::size_t>(event)];
}

std::optional<AppEvent> AppEventFromName(std::string_view name) {
    for (std::size_t i = 0; i < kNames.size(); ++i)
        if (name == kNames[i]) return static_cast<AppEvent>(i);
    return std::nullopt;
}

void AppEvents::Subscribe(const void* owner, std::function<void(AppEvent)> listener) {
    for (Listener& l : listeners_)
        if (l.owner == owner) {
            l.call = std::move(listener);
            return;
        }
    // A replaced listener keeps its place above; only a new owner goes to the end.
    listeners_.push_back({owner, std::move(listener)});
}

void AppEvents::Unsubscribe(const void* owner) {
    std::erase_if(listeners_, [owner](const Listener& l) { return l.owner == owner; });
}

void AppEvents::Raise(AppEvent event) {
    counts_[static_cast<std::size_t>(event)]++;
    // A copy: a listener may subscribe or unsubscribe while being told.
    const std::vector<Listener> listeners = listeners_;
    for (const Listener& l : listeners) {
        // Owners dropped by an earlier listener are skipped; those added meanwhile wait for the
        // next event.
        const bool still = std::any_of(listeners_.begin(), listeners_.end(),
                                       [&](const Listener& now) { return now.owner == l.owner; });
        if (still) l.call(event);
    }
}

}  // namespace engine

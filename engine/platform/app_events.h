#pragma once
// AppEvents: what the platform tells a running app about itself, beside the pointer: the
// window lost or got the focus, was minimised or restored, the app is going to the
// background or came back (a phone's home button, a call), the back key (Escape on a
// desktop) was pressed, or the app is about to quit.
//
// A facility of the world: the input sources raise the events while the input is read,
// at the start of a frame, and the listeners run at once on the main thread, so a pause
// asked for by a listener already holds for that frame (see World::SetPaused).
//
//     world.facility<AppEvents>().Subscribe(this, [this](AppEvent e) { ... });
//     ... OnDestroy: world.facility<AppEvents>().Unsubscribe(this);

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/facility.h"

namespace engine {

class World;

enum class AppEvent {
    FocusLost,
    FocusGained,
    Minimised,
    Restored,
    WillEnterBackground,
    DidEnterForeground,
    Back,
    Quit,
};
inline constexpr std::size_t kAppEventCount = 8;

// The name an input script uses ("focus-lost", "back", ...).
const char* AppEventName(AppEvent event);
std::optional<AppEvent> AppEventFromName(std::string_view name);

class AppEvents : public Facility {
public:
    explicit AppEvents(World&) {}

    // One listener per owner; subscribing again replaces it.
    void Subscribe(const void* owner, std::function<void(AppEvent)> listener);
    void Unsubscribe(const void* owner);
    // Tells every listener, in subscription order. A listener may (un)subscribe.
    void Raise(AppEvent event);
    // How many times the event was raised in this world.
    std::uint64_t count(AppEvent event) const { return counts_[static_cast<std::size_t>(event)]; }

private:
    struct Listener {
        const void* owner;
        std::function<void(AppEvent)> call;
    };
    std::vector<Listener> listeners_;
    std::array<std::uint64_t, kAppEventCount> counts_{};
};

}  // namespace engine

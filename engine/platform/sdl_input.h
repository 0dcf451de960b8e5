#pragma once
// SdlInput: the primary pointer from SDL's events: mouse button 0, or the first finger
// of a touch screen (other fingers and buttons are ignored while it is down). It also
// takes the window's close request and size changes from the same event queue.
//
// Positions are drawable pixels (high-DPI aware): mouse points are scaled by
// pixelsPerPoint, finger positions (0..1 of the window) by the drawable size.

#include <cstdint>

#include <glm/vec2.hpp>

#include "engine/core/input.h"
#include "engine/platform/app_events.h"

namespace engine {

class SdlInput : public InputSource {
public:
    // SDL's event system must be running (Window::Open starts it).
    SdlInput(glm::ivec2 drawableSize, glm::vec2 pixelsPerPoint);

    // Reads every queued SDL event.
    void Poll(std::uint64_t frame, PointerState& state) override;
    void SetScreen(glm::ivec2 drawableSize, glm::vec2 pixelsPerPoint);
    // Where the app's events go; none are raised without one.
    void SetAppEvents(AppEvents* events) { appEvents_ = events; }

    // The window was asked to close (or the application to quit).
    bool quitRequested() const { return quitRequested_; }
    // Whether the window changed size since the last call.
    bool TakeResized();

private:
    glm::ivec2 drawableSize_;
    glm::vec2 pixelsPerPoint_;
    bool quitRequested_ = false;
    bool resized_ = false;
    bool fingerDown_ = false;
    std::int64_t finger_ = 0;
    AppEvents* appEvents_ = nullptr;
};

}  // namespace engine

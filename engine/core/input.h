#pragma once
// The primary pointer: mouse button 0, or the first finger on a touch screen.
//
// Each frame starts by asking the world's input source (a window, or a script for
// headless runs, tests, the autoplay bot and replays) for the pointer's state.

#include <cstdint>

#include <glm/vec2.hpp>

namespace engine {

struct PointerState {
    bool down = false;         // went down this frame
    bool held = false;         // is down now
    bool up = false;           // went up this frame
    glm::vec2 position{0.0f};  // pixels, origin at the top left of the screen
    // pixels: where the pointer last went down. A press and a move in one frame leave the
    // press here and the move in `position`.
    glm::vec2 pressPosition{0.0f};
};

class InputSource {
public:
    virtual ~InputSource() = default;
    // Called once at the start of every frame; `state.down` and `state.up` were cleared.
    virtual void Poll(std::uint64_t frame, PointerState& state) = 0;
};

// The current world's pointer.
class Input {
public:
    static const PointerState& pointer();
    static bool GetPointerDown() { return pointer().down; }
    static bool GetPointer() { return pointer().held; }
    static bool GetPointerUp() { return pointer().up; }
    static glm::vec2 pointerPosition() { return pointer().position; }
    // Mouse-button names for the pointer: button 0 is the primary pointer; other buttons
    // never press.
    static bool GetMouseButtonDown(int button) { return button == 0 && GetPointerDown(); }
    static bool GetMouseButton(int button) { return button == 0 && GetPointer(); }
    static bool GetMouseButtonUp(int button) { return button == 0 && GetPointerUp(); }
};

}  // namespace engine

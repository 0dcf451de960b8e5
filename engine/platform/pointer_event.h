#pragma once
// PointerEvent: one change of the primary pointer, as an input script writes it and as
// the window's events turn into. Both input sources apply them with ApplyPointerEvent, so
// a script replays exactly what the window produced.

#include <cstdint>

#include <glm/ext/vector_int2.hpp>
#include <glm/vec2.hpp>

#include "engine/core/input.h"

namespace engine {

struct PointerEvent {
    enum class Kind { Down, Move, Up };
    std::uint64_t frame = 0;  ///< the world's frame count (the first frame is 1)
    Kind kind = Kind::Move;
    glm::vec2 position{0.0f};  ///< [px] screen, origin top left
};

// A position kept on a screen of `size` pixels: wild values (far off the screen, not a
// number) never reach the game. NaN goes to the screen's origin.
inline glm::vec2 ClampToScreen(glm::vec2 p, glm::ivec2 size) {
    const auto clamp = [](float v, int extent) {
        const float high = static_cast<float>(extent > 0 ? extent - 1 : 0);
        if (!(v >= 0.0f)) return 0.0f;  // also NaN
        return v > high ? high : v;
    };
    return {clamp(p.x, size.x), clamp(p.y, size.y)};
}

// Down presses (when not held) and keeps its point in `pressPosition`, Up releases (when
// held), every kind moves the pointer. Down and Up in one frame leave `down` and `up` both
// set and `held` off; Down and Move in one frame keep both points.
inline void ApplyPointerEvent(PointerState& state, PointerEvent::Kind kind, glm::vec2 position) {
    state.position = position;
    if (kind == PointerEvent::Kind::Down && !state.held) {
        state.down = true;
        state.held = true;
        state.pressPosition = position;
    } else if (kind == PointerEvent::Kind::Up && state.held) {
        state.up = true;
        state.held = false;
    }
}

}  // namespace engine

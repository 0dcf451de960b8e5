#pragma once
// UiRect: an axis-aligned rectangle of the user interface, and the scale-and-offset maps
// between the frames that nested rectangles live in.

#include <glm/vec2.hpp>

namespace engine {

struct UiRect {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};

    glm::vec2 size() const { return max - min; }
    glm::vec2 center() const { return (min + max) * 0.5f; }
    bool Contains(glm::vec2 p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
    }
    bool operator==(const UiRect&) const = default;
};

// The point of a screen rectangle (y down) at `pivot`, a fraction of it with y up.
inline glm::vec2 PivotOf(const UiRect& screen, glm::vec2 pivot) {
    return {screen.min.x + pivot.x * (screen.max.x - screen.min.x),
            screen.max.y - pivot.y * (screen.max.y - screen.min.y)};
}

// p → p * scale + offset, per axis.
struct UiMap {
    glm::vec2 scale{1.0f};
    glm::vec2 offset{0.0f};

    glm::vec2 Apply(glm::vec2 p) const { return p * scale + offset; }
    glm::vec2 Invert(glm::vec2 p) const { return (p - offset) / scale; }
    UiRect Apply(const UiRect& r) const;
    // This map after `inner` (inner runs first).
    UiMap Then(const UiMap& inner) const {
        return {scale * inner.scale, scale * inner.offset + offset};
    }
};

inline UiRect UiMap::Apply(const UiRect& r) const {
    glm::vec2 a = Apply(r.min), b = Apply(r.max);
    return {glm::vec2(a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y),
            glm::vec2(a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y)};
}

}  // namespace engine

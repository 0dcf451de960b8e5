/*
 * Converts between canvas units and screen pixels by one scale taken from the screen height, and
 * enters the canvas with the world's EventSystem while it is enabled.
 */
#include "engine/ui/canvas.h"

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/ui/event_system.h"

namespace engine {

glm::ivec2 Canvas::screenSize() const {
    if (World* w = object().world()) return w->screenSize();
    if (World* w = World::TryCurrent()) return w->screenSize();
    return WorldSettings{}.screenSize;
}

float Canvas::scaleFactor() const {
    // A zero or negative reference height falls back to 1920, which keeps the division valid.
    const float reference = referenceResolution.y > 0.0f ? referenceResolution.y : 1920.0f;
    return static_cast<float>(screenSize().y) / reference;
}

UiRect Canvas::rect() const {
    const float s = scaleFactor();
    const glm::vec2 screen(screenSize());
    return {glm::vec2(0.0f), s > 0.0f ? screen / s : glm::vec2(0.0f)};
}

glm::vec2 Canvas::CanvasToScreen(glm::vec2 p) const {
    const float s = scaleFactor();
    // Y is flipped as well as scaled: on a 540 × 960 screen with scale 0.5, canvas point (100,
    // 200) becomes pixel (50, 860).
    return {p.x * s, static_cast<float>(screenSize().y) - p.y * s};
}

glm::vec2 Canvas::ScreenToCanvas(glm::vec2 p) const {
    const float s = scaleFactor();
    if (s <= 0.0f) return glm::vec2(0.0f);
    return {p.x / s, (static_cast<float>(screenSize().y) - p.y) / s};
}

void Canvas::OnEnable() {
    if (World* w = object().world()) w->facility<EventSystem>().Register(*this);
}

void Canvas::OnDisable() {
    if (World* w = object().world())
        if (auto* events = w->findFacility<EventSystem>()) events->Unregister(*this);
}

}  // namespace engine

#include "engine/ui/floating_joystick.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace engine {

float FloatingJoystick::radius() const {
    RectTransform* bg = background.get();
    return bg ? bg->size().x * 0.5f : 0.0f;
}

bool FloatingJoystick::StartsHere(glm::vec2 p) const {
    auto* area = GetComponent<RectTransform>();
    if (!area || !area->ContainsScreenPoint(p)) return false;
    auto* events = object().world() ? object().world()->findFacility<EventSystem>() : nullptr;
    if (!events) return true;
    Graphic* hit = events->Raycast(p);
    return !hit || hit->transform().IsChildOf(transform());
}

void FloatingJoystick::Update() {
    // The ring hides in the first frame rather than at creation: by then its own parts have
    // started, so showing it under a finger later starts (and allocates) nothing.
    if (!hiddenOnce_) {
        hiddenOnce_ = true;
        if (hideWhenReleased && !held_)
            if (RectTransform* bg = background.get()) bg->object().SetActive(false);
    }
    const PointerState& p = object().world()->pointer();
    // The ring's centre is where the finger went down, even when it moved in the same frame.
    if (p.down && p.held && !held_ && StartsHere(p.pressPosition)) {
        held_ = true;
        if (RectTransform* bg = background.get()) {
            bg->object().SetActive(true);
            bg->SetPosition(p.pressPosition);
        }
    }
    if (!held_) return;
    if (p.up || !p.held) {
        Release();
        return;
    }
    Follow(p.position);
}

void FloatingJoystick::Follow(glm::vec2 screenPoint) {
    RectTransform* bg = background.get();
    const float r = radius();
    if (!bg || r <= 0.0f) {
        input_ = glm::vec2(0.0f);
        return;
    }
    // Relative to the ring's centre, in its own units, y up.
    const glm::vec2 centre = (glm::vec2(0.5f) - bg->pivot) * bg->size();
    glm::vec2 v = (bg->ScreenToLocalPoint(screenPoint) - centre) / r;
    float m = glm::length(v);
    if (!std::isfinite(m)) {
        // Far beyond the ring (or no number at all): the direction, at full tilt, or nothing.
        const float big = std::max(std::abs(v.x), std::abs(v.y));
        v = std::isfinite(big) && big > 0.0f ? v / big : glm::vec2(0.0f);
        m = glm::length(v);
    }
    if (m > 1.0f) v /= m;
    input_ = m < deadZone ? glm::vec2(0.0f) : v;
    if (RectTransform* knob = handle.get()) knob->anchoredPosition = v * r * handleRange;
}

void FloatingJoystick::Release() {
    held_ = false;
    input_ = glm::vec2(0.0f);
    if (RectTransform* knob = handle.get()) knob->anchoredPosition = glm::vec2(0.0f);
    if (hideWhenReleased)
        if (RectTransform* bg = background.get()) bg->object().SetActive(false);
}

void FloatingJoystick::OnDisable() {
    if (held_) Release();
}

}  // namespace engine

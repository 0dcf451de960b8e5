#pragma once
// FloatingJoystick: an on-screen stick that appears where the finger goes down inside its
// area (the RectTransform of its own object) and follows the finger while it is held.
//
// `Horizontal`, `Vertical` and `Direction` are the handle's offset from the stick's centre
// over the stick's radius (half the background's width): magnitude at most 1, Vertical
// positive when the finger moves up the screen, and zero inside the dead zone and whenever
// no finger is on the stick. The stick reads the pointer before ordinary Updates
// (callback order -100), so every Update of a frame sees that frame's values.
//
// A press that lands on another raycast target drawn over the area (a button) does not
// start the stick.

#include <glm/vec2.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {

class RectTransform;

class FloatingJoystick : public Component {
public:
    Ref<RectTransform> background;  ///< the ring; moved to the finger, shown while held
    Ref<RectTransform> handle;      ///< the knob, a child of the background anchored at its centre
    float deadZone = 0.1f;          ///< fraction of the radius, 0..1, read as zero
    float handleRange = 1.0f;       ///< how far the knob travels, as a fraction of the radius
    bool hideWhenReleased = true;   ///< the background is hidden while no finger is on it

    float Horizontal() const { return input_.x; }
    float Vertical() const { return input_.y; }
    glm::vec2 Direction() const { return input_; }
    bool isHeld() const { return held_; }
    // [canvas units] half the background's width.
    float radius() const;

    void Update() override;
    void OnDisable() override;

    template <class B>
    static void Describe(B& type) {
        type.Field("background", &FloatingJoystick::background);
        type.Field("handle", &FloatingJoystick::handle);
        type.Field("deadZone", &FloatingJoystick::deadZone);
        type.Field("handleRange", &FloatingJoystick::handleRange);
        type.Field("hideWhenReleased", &FloatingJoystick::hideWhenReleased);
        type.CallbackOrder(-100);
    }

private:
    bool StartsHere(glm::vec2 screenPoint) const;
    void Follow(glm::vec2 screenPoint);
    void Release();

    glm::vec2 input_{0.0f};
    bool held_ = false;
    bool hiddenOnce_ = false;
};

}  // namespace engine

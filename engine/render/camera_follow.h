#pragma once
// CameraFollow: keeps its object (usually the camera) at `offset` from a target, eased.
//
// Every LateUpdate (after the target has moved) the object moves towards target + offset,
// closing the gap with a time constant of `smoothing` seconds (0: it sits there exactly),
// and, when `lookAtTarget`, turns to look at the target. On its first frame it jumps to
// its place. Without a target it does nothing.
//
// With `lead`, the place runs ahead of a walking target, along the ground, by as far as it
// walks in `lead` seconds (at most `maxLead` metres), so more of where it goes is in view.
// The lead follows the walk as a damped spring settling in about `leadSmoothing` seconds
// and, once the target stands, goes back in about `leadReturn`: turns and stops move the
// view gently, never with a jerk. A jump of the target (a teleport) takes no lead.
//
// Content: {"type": "CameraFollow", "target": {"ref": "../Player"}, "offset": [0, 12, -9]}

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {

class CameraFollow : public Component {
public:
    Ref<Object> target;
    glm::vec3 offset{0.0f, 12.0f, -9.0f};  ///< [m] world space, from the target
    float smoothing = 0.15f;               ///< [s] time constant, >= 0
    bool lookAtTarget = true;
    float lead = 0.0f;           ///< [s] >= 0, of the target's walk shown ahead; 0: none
    float maxLead = 2.0f;        ///< [m] >= 0
    float leadSmoothing = 0.5f;  ///< [s] > 0, how fast the lead follows a walk
    float leadReturn = 0.8f;     ///< [s] > 0, how fast it goes back at a stand

    // [m] how far ahead of the target the place is now (along the ground).
    glm::vec3 currentLead() const { return lead_; }

    // Puts the object at its place at once (after a teleport or a scene start).
    void SnapToTarget();

    void Start() override;
    void LateUpdate() override;

    template <class B>
    static void Describe(B& type) {
        type.Field("target", &CameraFollow::target);
        type.Field("offset", &CameraFollow::offset);
        type.Field("smoothing", &CameraFollow::smoothing);
        type.Field("lookAtTarget", &CameraFollow::lookAtTarget);
        type.Field("lead", &CameraFollow::lead);
        type.Field("maxLead", &CameraFollow::maxLead);
        type.Field("leadSmoothing", &CameraFollow::leadSmoothing);
        type.Field("leadReturn", &CameraFollow::leadReturn);
    }

private:
    void Lead(const glm::vec3& goal, float dt);
    glm::vec3 lead_{0.0f};
    glm::vec3 leadSpeed_{0.0f};  // [m/s] how fast the lead changes
    glm::vec3 last_{0.0f};  // the target's position at the last frame
    bool hasLast_ = false;
};

}  // namespace engine

#pragma once
// CameraFollow: keeps its object (usually the camera) at `offset` from a target, eased.
//
// Every LateUpdate (after the target has moved) the object moves towards target + offset,
// closing the gap with a time constant of `smoothing` seconds (0: it sits there exactly),
// and, when `lookAtTarget`, turns to look at the target. On its first frame it jumps to
// its place. Without a target it does nothing.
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
    }
};

}  // namespace engine

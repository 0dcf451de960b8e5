/*
 * Eases an object towards its target's position plus an offset, after an initial snap in Start.
 */
#include "engine/render/camera_follow.h"

#include <cmath>

#include "engine/core/object.h"
#include "engine/core/time.h"

namespace engine {

void CameraFollow::SnapToTarget() {
    Object* t = target.get();
    if (!t) return;
    const glm::vec3 goal = t->transform().position();
    transform().SetPosition(goal + offset);
    if (lookAtTarget) transform().LookAt(goal);
}

void CameraFollow::Start() {
    SnapToTarget();
}

void CameraFollow::LateUpdate() {
    Object* t = target.get();
    if (!t) return;
    const glm::vec3 goal = t->transform().position();
    const glm::vec3 here = transform().position();
    const float dt = Time::deltaTime();
    // Exponential easing depends on elapsed time, not frame count: with dt = smoothing, k is about
    // 0.63, and two half steps close the same share.
    const float k = smoothing > 0.0f ? 1.0f - std::exp(-dt / smoothing) : 1.0f;
    transform().SetPosition(here + (goal + offset - here) * k);
    if (lookAtTarget) transform().LookAt(goal);
}

}  // namespace engine

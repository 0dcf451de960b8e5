/*
 * Moves its object towards target + offset + lead each LateUpdate and can turn it to face the same
 * led point. Lead runs first, as it updates the state that the new position uses; SnapToTarget
 * resets that state, so no old lead survives a jump.
 */
#include "engine/render/camera_follow.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/object.h"
#include "engine/core/time.h"

namespace engine {

namespace {

// The share of the gap to close in this frame. Being exponential, two half steps close as much as
// one full step; dt equal to the time constant closes about 63%.
float Ease(float dt, float timeConstant) {
    return timeConstant > 0.0f ? 1.0f - std::exp(-dt / timeConstant) : 1.0f;
}

}  // namespace

void CameraFollow::Lead(const glm::vec3& goal, float dt) {
    const glm::vec3 moved = hasLast_ ? goal - last_ : glm::vec3(0.0f);
    // Stored before the early returns, so movement during them is not later taken for one big
    // step.
    last_ = goal;
    hasLast_ = true;
    if (!(lead > 0.0f) || !(dt > 0.0f)) {
        if (!(lead > 0.0f)) lead_ = leadSpeed_ = glm::vec3(0.0f);
        return;
    }
    const glm::vec3 walked(moved.x, 0.0f, moved.z);
    const float reach = std::max(maxLead, 0.0f);
    // The floor of 0.5 m keeps ordinary steps from counting as jumps when maxLead is tiny.
    if (glm::length(walked) > std::max(reach, 0.5f)) {  // a jump, not a walk
        lead_ = leadSpeed_ = glm::vec3(0.0f);
        return;
    }
    // A step of 0.1 m in 0.02 s is 5 m/s; with a lead of 0.4 s that asks for 2 m.
    glm::vec3 wanted = walked / dt * lead;
    const float length = glm::length(wanted);
    if (length > reach) wanted *= reach / length;
    const bool walking = glm::length(walked) > 1e-5f;
    // A critically damped spring towards the wanted lead: its speed changes gradually too,
    // so the view does not lurch when the walk starts, stops or turns.
    const float time = std::max(walking ? leadSmoothing : leadReturn, 1e-3f);
    const float omega = 2.0f / time, x = omega * dt;
    // Approximates exp(-x) and stays between 0 and 1 for long frames too, so the spring does not
    // blow up.
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const glm::vec3 gap = lead_ - wanted;
    const glm::vec3 pull = (leadSpeed_ + omega * gap) * dt;
    leadSpeed_ = (leadSpeed_ - omega * pull) * decay;
    lead_ = wanted + (gap + pull) * decay;
}

void CameraFollow::SnapToTarget() {
    Object* t = target.get();
    if (!t) return;
    const glm::vec3 goal = t->transform().position();
    lead_ = leadSpeed_ = glm::vec3(0.0f);
    last_ = goal;
    hasLast_ = true;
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
    Lead(goal, dt);
    transform().SetPosition(here + (goal + lead_ + offset - here) * Ease(dt, smoothing));
    if (lookAtTarget) transform().LookAt(goal + lead_);
}

}  // namespace engine

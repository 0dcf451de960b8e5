#pragma once
// PhysicsWorld: trigger contacts and ray casts of one world, on Bullet's collision world
// (no dynamics). Get it with `world.facility<PhysicsWorld>()`; colliders register
// themselves while enabled and active.
//
// Each physics step (after FixedUpdate):
//   1. every collider whose transform or shape changed since the last step is moved and its
//      bounding box updated; the others sleep, and pairs of two sleeping colliders are not
//      tested again (their overlap cannot have changed)
//   2. the narrowphase finds the pairs that touch (a contact point at distance <= 0)
//   3. the pairs that touch now and did not in the last step are entered, those that did
//      and do not any more are exited; exits are delivered first, then enters
//
// Contact rules:
//   - a pair counts when at least one of its colliders is a trigger
//   - an enter comes in the first step in which two enabled colliders on active objects
//     overlap; an exit in the first step in which they stop overlapping while both stay
//     enabled and active
//   - switching a collider off, deactivating its object or destroying either drops its
//     contacts with no exit; switched on again while overlapping, it gets a new enter in
//     the next step
//   - both sides are told: every component on the object that owns each collider (its
//     disabled components included, never its parents') receives the callback with the
//     other collider
// Callbacks run inside the step. A callback may switch colliders, activate, deactivate or
// destroy objects: the step's changes are buffered first, and before each call both
// colliders are checked again to be enabled, active and not destroyed, so nothing is
// delivered for a collider that is gone. A callback that throws is logged; the others run.
//
// Ray casts see colliders where their transforms are at the time of the call.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>

#include <glm/glm.hpp>

#include "engine/core/facility.h"

namespace engine {

class Collider;
class DebugLines;
class Object;
class World;

struct RaycastHit {
    Collider* collider = nullptr;
    Object* object = nullptr;
    glm::vec3 point{0.0f};   ///< [m] world space
    glm::vec3 normal{0.0f};  ///< unit, world space, pointing away from the surface hit
    float distance = 0.0f;   ///< [m] from the ray's origin
};

// Whether ray casts hit trigger colliders. They do unless told otherwise.
enum class TriggerQuery : std::uint8_t { Hit, Ignore };

// One bit per object layer (0..31).
constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;
constexpr std::uint32_t LayerBit(int layer) {
    return layer >= 0 && layer < 32 ? 1u << layer : 0u;
}

class PhysicsWorld final : public Facility {
public:
    explicit PhysicsWorld(World& world);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // --- Queries -------------------------------------------------------------------------
    // The nearest collider along the ray on the layers of `layerMask`. A ray that starts
    // inside a collider does not hit that collider. `direction` need not be unit length; a
    // zero direction hits nothing.
    std::optional<RaycastHit> Raycast(const glm::vec3& origin, const glm::vec3& direction,
                                      float maxDistance = std::numeric_limits<float>::infinity(),
                                      std::uint32_t layerMask = kAllLayers,
                                      TriggerQuery triggers = TriggerQuery::Hit);
    // The nearest collider on the segment from `from` to `to`.
    std::optional<RaycastHit> Linecast(const glm::vec3& from, const glm::vec3& to,
                                       std::uint32_t layerMask = kAllLayers,
                                       TriggerQuery triggers = TriggerQuery::Hit);

    // Moves every collider to its transform now (the step and the queries do this
    // themselves).
    void SyncTransforms();

    // --- Inspection ------------------------------------------------------------------------
    std::size_t colliderCount() const;  // colliders in the world (valid, enabled, active)
    std::size_t contactCount() const;   // pairs touching after the last step
    bool AreTouching(const Collider& a, const Collider& b) const;
    // Wireframes of every collider: triggers green, others grey.
    void DrawDebug(DebugLines& lines) const;

    // --- Frame loop ------------------------------------------------------------------------
    void PhysicsStep(World&) override;

private:
    friend class Collider;
    void Add(Collider& collider);
    void Remove(Collider& collider);
    // Switching a collider off keeps its body for when it comes back; Unpark says whether
    // it had one.
    void Park(Collider& collider);
    bool Unpark(Collider& collider);

    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Shortcuts on the current world's PhysicsWorld.
struct Physics {
    static std::optional<RaycastHit> Raycast(
        const glm::vec3& origin, const glm::vec3& direction,
        float maxDistance = std::numeric_limits<float>::infinity(),
        std::uint32_t layerMask = kAllLayers, TriggerQuery triggers = TriggerQuery::Hit);
    static std::optional<RaycastHit> Linecast(const glm::vec3& from, const glm::vec3& to,
                                              std::uint32_t layerMask = kAllLayers,
                                              TriggerQuery triggers = TriggerQuery::Hit);
};

// Gives the collider types their content names.
void RegisterPhysicsTypes();

}  // namespace engine

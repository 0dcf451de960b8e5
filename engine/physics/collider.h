#pragma once
// Colliders: the trigger volumes of scene objects, kept in the world's PhysicsWorld.
//
//   BoxCollider      centre and size
//   SphereCollider   centre and radius
//   CapsuleCollider  centre, radius, height (caps included) and the axis it runs along
//
// Centre and size are in the object's space: the shape follows the object's world position,
// rotation and scale at every physics step. A sphere's radius scales with the largest scale
// component; a capsule's radius with the larger of the two across its axis.
//
// A collider takes part while it is enabled and its object is active in the hierarchy.
// Contacts (OnTriggerEnter / OnTriggerExit) are reported for pairs of which at least one is
// a trigger; see physics_world.h for the exact rules. A collider whose position or size is
// not finite is refused with an error naming its object and stays out of the world until
// the values are fixed.

#include <cstdint>

#include <glm/glm.hpp>

#include "engine/core/component.h"

namespace engine {

class PhysicsWorld;

// What the physics world needs to know to build a collider's shape.
struct ColliderShape {
    enum class Kind : std::uint8_t { Box, Sphere, Capsule };
    Kind kind = Kind::Box;
    glm::vec3 size{1.0f};  ///< box: full size; sphere: (radius, -, -); capsule: (radius, height, -)
    int axis = 1;          ///< capsule: 0 = X, 1 = Y, 2 = Z
    bool operator==(const ColliderShape&) const = default;
};

class Collider : public Component {
public:
    glm::vec3 center{0.0f};  ///< [m] in the object's space
    bool isTrigger = false;  ///< contacts need at least one trigger in the pair

    ~Collider() override;

    virtual ColliderShape shape() const = 0;
    // The physics world it is registered with, while enabled and active.
    PhysicsWorld* physicsWorld() const { return physics_; }

    // A collider switched off when its object wakes (a tool shown only while it swings)
    // joins the physics world parked, so switching it on later costs no allocation.
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    template <class B>
    static void Describe(B& type) {
        type.Field("center", &Collider::center);
        type.Field("isTrigger", &Collider::isTrigger);
    }

private:
    friend class PhysicsWorld;
    PhysicsWorld* physics_ = nullptr;
    std::uint32_t body_ = 0;  // slot in the physics world
};

class BoxCollider final : public Collider {
public:
    glm::vec3 size{1.0f};  ///< [m] full extent along each local axis, >= 0

    ColliderShape shape() const override { return {ColliderShape::Kind::Box, size, 1}; }

    template <class B>
    static void Describe(B& type) {
        Collider::Describe(type);
        type.Field("size", &BoxCollider::size);
    }
};

class SphereCollider final : public Collider {
public:
    float radius = 0.5f;  ///< [m] >= 0

    ColliderShape shape() const override {
        return {ColliderShape::Kind::Sphere, glm::vec3(radius, 0.0f, 0.0f), 1};
    }

    template <class B>
    static void Describe(B& type) {
        Collider::Describe(type);
        type.Field("radius", &SphereCollider::radius);
    }
};

class CapsuleCollider final : public Collider {
public:
    float radius = 0.5f;  ///< [m] >= 0
    float height = 2.0f;  ///< [m] end to end, caps included; below 2 × radius it is a sphere
    int direction = 1;    ///< the axis it runs along: 0 = X, 1 = Y, 2 = Z

    ColliderShape shape() const override {
        return {ColliderShape::Kind::Capsule, glm::vec3(radius, height, 0.0f), direction};
    }

    template <class B>
    static void Describe(B& type) {
        Collider::Describe(type);
        type.Field("radius", &CapsuleCollider::radius);
        type.Field("height", &CapsuleCollider::height);
        type.Field("direction", &CapsuleCollider::direction);
    }
};

}  // namespace engine

#pragma once
// ResourceComponent: a tree or a stone. Every hit of a tool meant for it yields one unit,
// hides the next piece of the model, shakes the resource and sends the pickup model flying
// to the character; after the last piece it is used up: the squad is told the work is
// done, its collider goes off and it grows back RespawnTime seconds later. Its navigation
// obstacle goes off with the first use and stays off.
//
// Content: {"type": "ResourceComponent", "kind": "Resource", "resourceType": "Wood",
//           "modelParts": [{"ref": "Pieces/P0"}, ...], "interactingMagnitude": 6,
//           "resourceEffector": {"ref": "Pickup"}, "effect": {"ref": "Chips#ParticleSystem"}}
// The object also carries the trigger collider and the NavMeshObstacle it takes at start.

#include <cstdint>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "game/characters/interactables_component.h"

#include "engine/navigation/nav_mesh_obstacle.h"
#include "engine/physics/collider.h"
#include "engine/render/particle_system.h"

class ResourceComponent : public InteractablesComponent {
public:
    // True while its collider is enabled: whole or partly harvested.
    bool CanInteract() override;
    void TakeDamage(ToolComponent* tool) override;
    void Destruct(ToolComponent* tool) override;

    void Start() override;
    // A tool meant for this kind of target hits it: the tool's HitEffect plays and
    // TakeDamage runs. Any other contact is ignored.
    void OnTriggerEnter(engine::Collider& other) override;

    std::vector<engine::Ref<engine::Object>> modelParts;  ///< one hidden per hit, in order
    std::int32_t hitCounter = 0;                          ///< pieces already removed (0 when whole)
    float interactingMagnitude = 5.0f;  ///< [deg per unit of shake factor] tilt of a shake
    engine::Ref<engine::Object> resourceEffector;    ///< the pickup model; optional
    engine::Ref<engine::Collider> resourceCollider;  ///< own trigger; taken at start
    engine::Ref<engine::NavMeshObstacle> obstacle;   ///< own obstacle; taken at start
    engine::Ref<engine::ParticleSystem> effect;      ///< played where a piece goes; optional
    float startY = 0.0f;                             ///< [deg] yaw at start
    float RespawnTime = 30.0f;                       ///< [s] until a used-up resource is back

    template <class B>
    static void Describe(B& t) {
        InteractablesComponent::Describe(t);
        t.Field("modelParts", &ResourceComponent::modelParts);
        t.Field("hitCounter", &ResourceComponent::hitCounter);
        t.Field("interactingMagnitude", &ResourceComponent::interactingMagnitude);
        t.Field("resourceEffector", &ResourceComponent::resourceEffector);
        t.Field("resourceCollider", &ResourceComponent::resourceCollider);
        t.Field("obstacle", &ResourceComponent::obstacle);
        t.Field("effect", &ResourceComponent::effect);
        t.Field("RespawnTime", &ResourceComponent::RespawnTime);
    }

protected:
    // Steps shared by every harvestable: the unit, the piece, the shake when `shake`, the
    // pickup flight, and the use-up after the last piece.
    void Hit(ToolComponent* tool, bool shake);
    // Shows every piece again and re-enables the collider.
    void Regrow();
    // The pickup model flies from the piece being removed to the tool's owner.
    void GetResourceEffect(ToolComponent* tool);
    // Five tilts of shrinking strength, the last one upright at the starting yaw.
    engine::Routine Interracting();

private:
    engine::Routine Respawn();
};

#pragma once
// CultureComponent: a wheat or tomato field. Harvested like a tree is cut, without the
// shake, the obstacle and the work-done report; it grows back after RespawnTimer seconds
// and may show RespawnEffect when it has.
//
// Content: {"type": "CultureComponent", "kind": "Culture", "resourceType": "Wheat",
//           "modelParts": [...], "resourceEffector": {"ref": "Pickup"}}

#include <glm/vec3.hpp>

#include "game/economy/resource_component.h"

class CultureComponent : public ResourceComponent {
public:
    void TakeDamage(ToolComponent* tool) override;
    void Destruct(ToolComponent* tool) override;
    // Only takes its own collider: no obstacle, no yaw, the pickup model stays in place.
    void Start() override;

    float RespawnTimer = 30.0f;                 ///< [s] its growth time
    engine::Ref<engine::Object> RespawnEffect;  ///< template made when grown back; optional
    glm::vec3 RespawnEffectOffset{0.0f};        ///< [m] from the field's position

    template <class B>
    static void Describe(B& t) {
        ResourceComponent::Describe(t);
        t.Field("RespawnTimer", &CultureComponent::RespawnTimer);
        t.Field("RespawnEffect", &CultureComponent::RespawnEffect);
        t.Field("RespawnEffectOffset", &CultureComponent::RespawnEffectOffset);
    }

private:
    engine::Routine Respawn();
};

/*
 * Takes hits on a field and, once it is destructed, runs the routine that waits for RespawnTimer
 * and then regrows it.
 */
#include "game/economy/culture_component.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/world.h"
#include "engine/physics/collider.h"

void CultureComponent::Start() {
    resourceCollider = GetComponent<engine::Collider>();
}

void CultureComponent::TakeDamage(ToolComponent* tool) {
    Hit(tool, false);
}

void CultureComponent::Destruct(ToolComponent* /*tool*/) {
    // Respawn switches the collider off as its first step, so a second Destruct while it is off
    // starts no second regrowth.
    if (resourceCollider && resourceCollider->enabled()) StartRoutine(Respawn());
}

engine::Routine CultureComponent::Respawn() {
    if (resourceCollider) resourceCollider->SetEnabled(false);
    co_await engine::WaitSeconds{RespawnTimer};
    Regrow();
    if (RespawnEffect) {
        engine::Instantiate(*RespawnEffect, transform().position() + RespawnEffectOffset,
                            glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    }
}

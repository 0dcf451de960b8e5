/*
 * Runs the harvest cycle of one resource. A matching tool's contact leads through TakeDamage to
 * Hit, which signals a unit, removes the piece at hitCounter and starts the shake and the pickup
 * flight. When hitCounter reaches the number of pieces, Destruct tells the characters and starts
 * Respawn, whose wait ends in Regrow. The collider's enabled state marks whether the resource can
 * be worked, and hitCounter ties the steps together.
 */
#include "game/economy/resource_component.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/world.h"
#include "engine/navigation/nav_mesh_obstacle.h"
#include "engine/physics/collider.h"
#include "engine/render/particle_system.h"
#include "engine/tween/tween.h"
#include "game/characters/character_component.h"
#include "game/characters/tool_component.h"
#include "game/model/game_signals.h"
#include "game/support/my.h"

bool ResourceComponent::CanInteract() {
    return resourceCollider && resourceCollider->enabled();
}

void ResourceComponent::Start() {
    resourceCollider = GetComponent<engine::Collider>();
    obstacle = GetComponent<engine::NavMeshObstacle>();
    startY = transform().eulerAngles().y;
    // Detached so the tilts that Interracting applies to this transform don't swing the pickup
    // model in flight.
    if (resourceEffector) resourceEffector->transform().SetParent(nullptr, true);
}

void ResourceComponent::OnTriggerEnter(engine::Collider& other) {
    ToolComponent* tool = other.GetComponent<ToolComponent>();
    if (!tool || tool->forType != type) return;
    if (tool->HitEffect) tool->HitEffect->Play();
    TakeDamage(tool);
}

void ResourceComponent::TakeDamage(ToolComponent* tool) {
    Hit(tool, true);
}

void ResourceComponent::Hit(ToolComponent* tool, bool shake) {
    engine::Signals::Get<AddResourceSignal>().Dispatch(resourceType);
    const auto parts = static_cast<std::int32_t>(modelParts.size());
    if (hitCounter < parts) {
        engine::Object* piece = modelParts[hitCounter].get();
        if (effect && piece) {
            effect->transform().SetPosition(piece->transform().position());
            effect->Play();
        }
        if (piece) piece->SetActive(false);
        if (shake) StartRoutine(Interracting());
        // Has to run before the increment, because it reads modelParts[hitCounter] for its
        // starting point.
        GetResourceEffect(tool);
        ++hitCounter;
    }
    // With three pieces the third hit moves hitCounter from 2 to 3 and ends here; with no pieces
    // the first hit does, as 0 equals 0.
    if (hitCounter == parts) Destruct(tool);
}

void ResourceComponent::GetResourceEffect(ToolComponent* tool) {
    if (!resourceEffector) return;
    engine::Transform& flyer = resourceEffector->transform();
    engine::Tween::Kill(flyer, true);
    // Completing a flight's climb starts its last leg; that one belongs to the old flight.
    engine::Tween::Kill(flyer, false);
    if (engine::Object* piece = modelParts[hitCounter].get())
        flyer.SetPosition(piece->transform().position());
    flyer.SetLocalScale(glm::vec3(1.0f));
    resourceEffector->SetActive(true);

    const glm::vec3 spin{My::Ran(0.0f, 360.0f), My::Ran(0.0f, 360.0f), My::Ran(0.0f, 360.0f)};
    engine::Tween::Rotate(flyer, spin, 0.8f, engine::RotateMode::Beyond360);
    engine::Tween::Scale(flyer, glm::vec3(0.5f), 0.8f);
    engine::Ref<CharacterComponent> owner = tool ? tool->Owner() : nullptr;
    engine::Ref<engine::Object> effector = resourceEffector;
    // The callbacks run after this method has returned, so they hold Refs and test them again
    // before use.
    engine::Tween::MoveY(flyer, 5.0f, 0.5f).OnComplete([owner, effector] {
        if (!effector) return;
        if (!owner) {
            effector->SetActive(false);
            return;
        }
        // The target is the owner's position when the climb ends, 0.5 s in; the flight doesn't
        // follow later movement.
        engine::Tween::Move(effector->transform(), owner->transform().position(), 0.65f)
            .OnComplete([effector] {
                if (effector) effector->SetActive(false);
            });
    });
}

engine::Routine ResourceComponent::Interracting() {
    for (float f = 2.0f; f >= 0.0f; f -= 0.5f) {
        glm::vec3 d{My::Ran(-1.0f, 1.0f), 0.0f, My::Ran(-1.0f, 1.0f)};
        // Both draws at 0 have no direction; such a tilt is upright.
        d = glm::length(d) > 0.0f ? glm::normalize(d) : glm::vec3(0.0f);
        // With magnitude 5, d = (0.6, 0, 0.8) and f = 2 this tilts 6 degrees about x and 8 about
        // z; at f = 0 only startY remains.
        const glm::vec3 tilt{d.x * interactingMagnitude * f, startY,
                             d.z * interactingMagnitude * f};
        engine::Tween::Rotate(transform(), tilt, 0.1f);
        co_await engine::WaitSeconds{0.1f};
    }
}

void ResourceComponent::Destruct(ToolComponent* /*tool*/) {
    if (engine::World* world = object().world()) {
        for (CharacterComponent* character : world->FindObjectsOfType<CharacterComponent>())
            engine::Signals::Get<OnWorkDoneSignal>().Dispatch(character, this);
    }
    // Respawn switches the collider off, so another Destruct during the wait starts no second
    // timer.
    if (resourceCollider && resourceCollider->enabled()) StartRoutine(Respawn());
    if (obstacle) obstacle->SetEnabled(false);
}

engine::Routine ResourceComponent::Respawn() {
    if (resourceCollider) resourceCollider->SetEnabled(false);
    co_await engine::WaitSeconds{RespawnTime};
    Regrow();
}

void ResourceComponent::Regrow() {
    hitCounter = 0;
    for (auto& part : modelParts)
        if (part) part->SetActive(true);
    if (resourceCollider) resourceCollider->SetEnabled(true);
}

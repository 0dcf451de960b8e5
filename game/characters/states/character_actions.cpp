#include "game/characters/states/character_actions.h"

#include <glm/geometric.hpp>

#include "engine/animation/animator.h"
#include "engine/core/input.h"
#include "engine/physics/collider.h"
#include "game/characters/character_component.h"
#include "game/characters/enemy_component.h"
#include "game/characters/fsm_component.h"

namespace character_actions {

void FaceTowards(CharacterComponent& character, const glm::vec3& target) {
    engine::Transform& t = character.transform();
    const glm::vec3 here = t.position();
    const glm::vec3 flat(target.x - here.x, 0.0f, target.z - here.z);
    if (glm::dot(flat, flat) < 1e-6f) return;
    t.LookAt(here + flat);
}

void Play(CharacterComponent& character, std::string_view state) {
    if (character.Animator) character.Animator->Play(state);
}

void EnableCollider(CharacterComponent& character, bool enabled) {
    if (character.Collider) character.Collider->SetEnabled(enabled);
}

float DistanceToPlayer(const CharacterComponent& character, const GameData& game) {
    if (!game.Player) return 0.0f;
    return glm::distance(character.transform().position(), game.Player->transform().position());
}

bool PlayerIs(const GameData& game, StateType state) {
    return game.Player && game.Player->FSMComponent &&
           game.Player->FSMComponent->GetState() == state;
}

bool AnyEnemyInRadius(const CharacterComponent& character, const GameData& game, float radius) {
    const glm::vec3 here = character.transform().position();
    for (const engine::Ref<EnemyComponent>& enemy : game.Enemies) {
        if (!enemy || enemy->Health <= 0) continue;
        if (glm::distance(here, enemy->transform().position()) <= radius) return true;
    }
    return false;
}

bool TouchBegan() {
    return engine::Input::GetPointerDown();
}
bool TouchEnded() {
    return engine::Input::GetPointerUp();
}
bool TouchHeld() {
    return engine::Input::GetPointer();
}

void LeaveWorkForMoving(CharacterComponent& character) {
    EnableCollider(character, false);
    character.isRunning = true;
    character.FSMComponent->SetState(StateType::Moving);
}

}  // namespace character_actions

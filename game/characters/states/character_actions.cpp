/*
 * Helpers that hold no state of their own and work on the character and GameData passed in. The
 * place measures are on the ground plane, while the distances to the player and to enemies are in
 * 3D. One search finds the nearest enemy, and the yes-or-no test only asks whether it found one,
 * so the two can't disagree. A missing Animator or Collider is tolerated, but LeaveWorkForMoving
 * needs an FSMComponent.
 */
#include "game/characters/states/character_actions.h"

#include <cmath>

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
    // The length is squared, so this skips targets within 1 mm on the ground, which give no
    // direction to turn to.
    if (glm::dot(flat, flat) < 1e-6f) return;
    t.LookAt(here + flat);
}

glm::vec3 PlaceOf(const CharacterComponent& character, const GameData& game) {
    if (!game.Player) return character.transform().position();
    if (game.Player.get() == &character) return character.transform().position();
    return game.Player->transform().position() + character.FollowOffset;
}

float DistanceToPlace(const CharacterComponent& character, const GameData& game) {
    const glm::vec3 d = PlaceOf(character, game) - character.transform().position();
    return std::sqrt(d.x * d.x + d.z * d.z);
}

float DistanceBehind(const CharacterComponent& character, const GameData& game) {
    if (!game.Player || game.Player.get() == &character) return 0.0f;
    const glm::vec3 d = character.transform().position() - game.Player->transform().position();
    const glm::vec3 ring = character.FollowOffset;
    // With an offset of (3, 0, 4) the ring is 5 m: a character 7 m from the player on any side is
    // 2 m behind, and one at 4 m gives -1, returned as 0.
    const float behind =
        std::sqrt(d.x * d.x + d.z * d.z) - std::sqrt(ring.x * ring.x + ring.z * ring.z);
    return behind > 0.0f ? behind : 0.0f;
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
    return NearestEnemyInRadius(character, game, radius) != nullptr;
}

EnemyComponent* NearestEnemyInRadius(const CharacterComponent& character, const GameData& game,
                                     float radius) {
    const glm::vec3 here = character.transform().position();
    EnemyComponent* nearest = nullptr;
    float best = 0.0f;
    for (const engine::Ref<EnemyComponent>& enemy : game.Enemies) {
        // A dead enemy may still be listed, so health is tested as well as the reference.
        if (!enemy || enemy->Health <= 0) continue;
        const float d = glm::distance(here, enemy->transform().position());
        // An enemy exactly at the radius counts. Until one is found best holds no distance, so
        // nearest is tested before it.
        if (d > radius || (nearest && d >= best)) continue;
        nearest = enemy.get();
        best = d;
    }
    return nearest;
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

// MovingState undoes both settings when the touch ends: collider on, isRunning cleared.
void LeaveWorkForMoving(CharacterComponent& character) {
    EnableCollider(character, false);
    character.isRunning = true;
    character.FSMComponent->SetState(StateType::Moving);
}

}  // namespace character_actions

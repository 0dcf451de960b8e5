/*
 * Plays the work animations and ends the work when a touch begins. An attack also turns to the
 * nearest enemy, walks up to it and keeps a timed check running that ends the fight when no enemy
 * is left in range. Both ways out of a fight go through StopFighting.
 */
#include "game/characters/states/work_states.h"

#include <glm/geometric.hpp>

#include "engine/core/world.h"
#include "engine/navigation/nav_mesh_agent.h"
#include "game/characters/character_component.h"
#include "game/characters/enemy_component.h"
#include "game/characters/fsm_component.h"
#include "game/characters/states/character_actions.h"

using namespace character_actions;

namespace {

// Out of the fight and along with the squad, no longer stepping up to an enemy.
void StopFighting(CharacterComponent& character) {
    // A path left over from StepUpToTheEnemy would go on steering the agent to the enemy while
    // MovingState moves it.
    if (character.Agent && character.Agent->hasPath()) character.Agent->ResetPath();
    LeaveWorkForMoving(character);
}

}  // namespace

void HarvestingState::Work(CharacterComponent& character) {
    Play(character, "Cutting");
    if (TouchBegan()) LeaveWorkForMoving(character);
}

void CuttingState::Work(CharacterComponent& character) {
    if (DistanceToPlayer(character, *gamedata) <= stoppingDistance) Play(character, "Cutting");
    if (TouchBegan()) LeaveWorkForMoving(character);
}

void AttackState::Work(CharacterComponent& character) {
    character.SetActiveProgressBar(true);
    Play(character, "Attack");
    StepUpToTheEnemy(character);
    engine::World* world = engine::World::TryCurrent();
    // Work is called repeatedly during a fight, so the handle kept on the character is tested
    // first; otherwise each call would start another check.
    if (world && !world->routines().IsRunning(character.FightCheck)) {
        character.FightCheck = character.StartRoutine(Check(character));
    }
    if (TouchBegan()) StopFighting(character);
}

void AttackState::StepUpToTheEnemy(CharacterComponent& character) const {
    const EnemyComponent* enemy = NearestEnemyInRadius(character, *gamedata, radiusFindingTargets);
    // Without an enemy in range the heading and path stay as they are; ending the fight is left to
    // Check.
    if (!enemy) return;
    const glm::vec3 there = enemy->transform().position();
    FaceTowards(character, there);
    if (!character.Agent) return;
    if (glm::distance(character.transform().position(), there) > attackDistance) {
        character.Agent->SetDestination(there);
    } else if (character.Agent->hasPath()) {
        character.Agent->ResetPath();
    }
}

bool AttackState::AnyEnemyInRadius(const CharacterComponent& component) const {
    return character_actions::AnyEnemyInRadius(component, *gamedata, radiusFindingTargets);
}

bool AttackState::CheckEnemyInRadius(CharacterComponent& component) {
    if (AnyEnemyInRadius(component)) return false;
    component.SetActiveProgressBar(false);
    Play(component, "Idle");
    StopFighting(component);
    return true;
}

engine::Routine AttackState::Check(CharacterComponent& character) {
    while (true) {
        // The wait comes first, so the first look falls a full interval after the start.
        co_await engine::WaitSeconds{kCheckInterval};
        if (CheckEnemyInRadius(character)) co_return;
    }
}

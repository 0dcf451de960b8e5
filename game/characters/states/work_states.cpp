/*
 * Keeps a working character swinging until a touch begins. AttackState also starts a routine that
 * runs on between Work passes and can end the fight by itself; its handle lives in
 * character.FightCheck, which Work looks at before starting another.
 */
#include "game/characters/states/work_states.h"

#include "engine/core/world.h"
#include "game/characters/character_component.h"
#include "game/characters/fsm_component.h"
#include "game/characters/states/character_actions.h"

using namespace character_actions;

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
    engine::World* world = engine::World::TryCurrent();
    // Work comes round again while the check sleeps, so without this test each pass would add one
    // more routine.
    if (world && !world->routines().IsRunning(character.FightCheck)) {
        character.FightCheck = character.StartRoutine(Check(character));
    }
    if (TouchBegan()) LeaveWorkForMoving(character);
}

bool AttackState::AnyEnemyInRadius(const CharacterComponent& component) const {
    return character_actions::AnyEnemyInRadius(component, *gamedata, radiusFindingTargets);
}

bool AttackState::CheckEnemyInRadius(CharacterComponent& component) {
    if (AnyEnemyInRadius(component)) return false;
    component.SetActiveProgressBar(false);
    Play(component, "Idle");
    LeaveWorkForMoving(component);
    return true;
}

engine::Routine AttackState::Check(CharacterComponent& character) {
    while (true) {
        // The wait comes first, so a newly started check takes its first look one kCheckInterval
        // later.
        co_await engine::WaitSeconds{kCheckInterval};
        if (CheckEnemyInRadius(character)) co_return;
    }
}

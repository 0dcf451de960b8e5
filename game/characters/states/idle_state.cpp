/*
 * Decides on each Work pass whether a standing character goes on standing, chases or moves. The
 * chase test comes first and the touch test second, so when both hold, Moving is the last state
 * requested.
 */
#include "game/characters/states/idle_state.h"

#include "game/characters/character_component.h"
#include "game/characters/fsm_component.h"
#include "game/characters/states/character_actions.h"

using namespace character_actions;

void IdleState::Work(CharacterComponent& character) {
    if (!character.object().activeInHierarchy()) return;
    Play(character, "Idle");
    character.SetActiveProgressBar(AnyEnemyInRadius(character));
    ::FSMComponent& machine = *character.FSMComponent;
    if (DistanceBehind(character, *gamedata) >= followOffsetDistance &&
        character.Type != CharacterType::Player && machine.FindAvailableState(StateType::Chase)) {
        machine.SetState(StateType::Chase);
    }
    if (TouchHeld()) {
        if (character.Type != CharacterType::Player) {
            // A worker gives up its contact volume here; MovingState switches it on again when the
            // touch ends.
            EnableCollider(character, false);
            character.isStaying = false;
        }
        character.isRunning = true;
        machine.SetState(StateType::Moving);
    }
}

bool IdleState::AnyEnemyInRadius(const CharacterComponent& component) const {
    return character_actions::AnyEnemyInRadius(component, *gamedata, followOffsetDistance);
}

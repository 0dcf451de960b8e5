#include "game/characters/states/chase_state.h"

#include "engine/navigation/nav_mesh_agent.h"
#include "game/characters/character_component.h"
#include "game/characters/fsm_component.h"
#include "game/characters/states/character_actions.h"

using namespace character_actions;

void ChaseState::Work(CharacterComponent& character) {
    if (!character.object().activeInHierarchy()) return;
    if (!character.isRunning) {
        character.isRunning = true;
        EnableCollider(character, false);
    }
    Play(character, "Running");
    if (character.Agent && gamedata->Player) {
        character.Agent->SetDestination(gamedata->Player->transform().position());
    }
    if (DistanceToPlayer(character, *gamedata) <= stoppingDistance) {
        if (character.Agent) character.Agent->ResetPath();
        EnableCollider(character, true);
        character.isRunning = false;
        character.FSMComponent->SetState(StateType::Idle);
    }
}

/*
 * Runs a worker to its place over repeated calls of Work: set up on the first, refresh the
 * destination, measure headway, then go on or leave through Stand. The progress of a chase is kept
 * on the character, so the state object holds only settings.
 */
#include "game/characters/states/chase_state.h"

#include "engine/core/time.h"
#include "engine/navigation/nav_mesh_agent.h"
#include "game/characters/character_component.h"
#include "game/characters/fsm_component.h"
#include "game/characters/states/character_actions.h"

using namespace character_actions;

void ChaseState::Work(CharacterComponent& character) {
    if (!character.object().activeInHierarchy()) return;
    // Stand clears isRunning, so a following chase passes through this setup again and forgets an
    // earlier hemmed-in ending.
    if (!character.isRunning) {
        character.isRunning = true;
        character.ChaseHemmedIn = false;
        EnableCollider(character, false);
    }
    Play(character, "Running");
    // The agent's own quality is saved before it is raised, and the flag tells RestoreAvoidance
    // that there is something to put back.
    if (character.Agent && !character.ChaseRaisedAvoidance &&
        character.Agent->obstacleAvoidanceType < engine::ObstacleAvoidanceQuality::Medium) {
        character.OwnAvoidance = character.Agent->obstacleAvoidanceType;
        character.Agent->obstacleAvoidanceType = engine::ObstacleAvoidanceQuality::Medium;
        character.ChaseRaisedAvoidance = true;
    }
    if (character.Agent && gamedata->Player)
        character.Agent->SetDestination(PlaceOf(character, *gamedata));
    // Headway: coming nearer the place than ever before in this chase, by a quarter metre.
    constexpr float kHeadway = 0.25f;
    const float distance = DistanceToPlace(character, *gamedata);
    // Zero means no baseline yet. With a nearest distance of 4 m, only coming below 3.75 m
    // restarts the clock; creeping to 3.8 m still counts towards giveUpSeconds.
    if (character.ChaseStuckTime == 0.0f || distance < character.ChaseNearest - kHeadway) {
        character.ChaseNearest = distance;
        character.ChaseStuckTime = engine::Time::deltaTime();
    } else {
        character.ChaseStuckTime += engine::Time::deltaTime();
    }
    if (distance <= stoppingDistance) {
        Stand(character);
    } else if (character.ChaseStuckTime >= giveUpSeconds) {
        Stand(character);
        character.ChaseHemmedIn = true;
    }
}

void ChaseState::Stand(CharacterComponent& character) {
    character.ChaseStuckTime = 0.0f;
    if (character.Agent) character.Agent->ResetPath();
    EnableCollider(character, true);
    character.isRunning = false;
    RestoreAvoidance(character);
    character.FSMComponent->SetState(StateType::Idle);
}

void ChaseState::RestoreAvoidance(CharacterComponent& character) {
    if (!character.ChaseRaisedAvoidance) return;
    character.ChaseRaisedAvoidance = false;
    if (character.Agent) character.Agent->obstacleAvoidanceType = character.OwnAvoidance;
}

/*
 * Runs an enemy's cycle from standing to running, fighting and walking back, one Work pass at a
 * time. A state leaves by asking the character's FSM for the next StateType through Request. What
 * belongs to one enemy, such as isStaying and the agent's path, sits on the character, while
 * targetCharacter sits on the state and is cleared when that state hands over to WalkBack or
 * EnemyAttack. Standing and running measure to the player, the fight to its target and the way
 * back to SpawnPos.
 */
#include "game/characters/states/enemy_states.h"

#include <glm/geometric.hpp>

#include "engine/core/random.h"
#include "engine/navigation/nav_mesh_agent.h"
#include "engine/render/particle_system.h"
#include "game/characters/character_component.h"
#include "game/characters/fsm_component.h"
#include "game/characters/states/character_actions.h"

using namespace character_actions;

namespace {

void ShowEffect(engine::Ref<engine::ParticleSystem>& effect, bool shown) {
    if (effect) effect->object().SetActive(shown);
}

// A uniformly random member of the squad; null when the list is empty or the picked
// member is gone.
CharacterComponent* PickSquadMember(const GameData& game) {
    if (game.Workers.empty()) return nullptr;
    // The result indexes Workers unchecked, so the upper bound has to be exclusive: with 3 workers
    // it may be 0, 1 or 2.
    const int index = engine::Random::Range(0, static_cast<int>(game.Workers.size()));
    return game.Workers[static_cast<std::size_t>(index)].get();
}

bool IsActive(const CharacterComponent& c) {
    return c.object().activeInHierarchy();
}

void Request(CharacterComponent& character, StateType state) {
    if (character.FSMComponent) character.FSMComponent->SetState(state);
}

}  // namespace

void EnemyIdleState::Work(CharacterComponent& character) {
    if (!character.isStaying) {
        character.isStaying = true;
        Play(character, "EnemyIdle");
        ShowEffect(character.AngryEmoji, false);
        ShowEffect(character.MadEmoji, true);
    }
    const bool near = gamedata->Player &&
                      DistanceToPlayer(character, *gamedata) <= targetOffsetDistance &&
                      character.Type != CharacterType::Player;
    character.SetActiveProgressBar(near);
    // isStaying is cleared only when RunToSquad is available; otherwise the arrival block above
    // would replay the clip and effects on the next pass.
    if (near && character.FSMComponent &&
        character.FSMComponent->FindAvailableState(StateType::RunToSquad)) {
        character.isStaying = false;
        Request(character, StateType::RunToSquad);
    }
}

void RunToSquadState::Work(CharacterComponent& character) {
    if (!targetCharacter) {
        CharacterComponent* picked = PickSquadMember(*gamedata);
        if (!picked || !IsActive(*picked)) return;
        targetCharacter = picked;
    }
    if (!IsActive(*targetCharacter)) return;
    ShowEffect(character.AngryEmoji, true);
    ShowEffect(character.MadEmoji, false);
    Play(character, "Running");
    if (character.Agent) character.Agent->SetDestination(targetCharacter->transform().position());

    const float d = DistanceToPlayer(character, *gamedata);
    // Both tests use the player's distance, not the target's. With the defaults, 1.2 m starts the
    // fight, 3 m keeps running, 7 m gives up and 12 m keeps running again. The band is tested
    // first, so it wins where tuned ranges overlap.
    if (minStoppingDistance <= d && d <= maxStoppingDistance) {
        targetCharacter = nullptr;
        if (character.Agent) character.Agent->ResetPath();
        character.isRunning = false;
        Request(character, StateType::WalkBack);
    } else if (d <= attackTransitionDistance) {
        if (character.Agent) character.Agent->ResetPath();
        targetCharacter = nullptr;
        Request(character, StateType::EnemyAttack);
    }
}

void EnemyAttackState::Work(CharacterComponent& character) {
    if (!targetCharacter) {
        CharacterComponent* picked = PickSquadMember(*gamedata);
        if (!picked || !IsActive(*picked)) return;
        targetCharacter = picked;
    }
    CharacterComponent& target = *targetCharacter;
    if (IsActive(target)) {
        Play(character, "Attack");
        // The look point is brought to the enemy's own height, so the enemy turns without tilting
        // towards a higher or lower target.
        glm::vec3 look = target.transform().position();
        look.y = character.transform().position().y;
        character.transform().LookAt(look);
        if (glm::distance(character.transform().position(), target.transform().position()) >=
            targetOffsetDistance) {
            targetCharacter = nullptr;
            Request(character, StateType::WalkBack);
        }
        return;
    }
    // An inactive member (a dead worker) leaves the squad; the target stays held.
    auto& squad = gamedata->Workers;
    for (auto it = squad.begin(); it != squad.end(); ++it) {
        if (it->get() == &target) {
            // Erasing invalidates the iterator, so the loop has to stop here.
            squad.erase(it);
            break;
        }
    }
    Request(character, StateType::EnemyIdle);
}

void EnemyWalkBackState::Work(CharacterComponent& character) {
    if (character.Agent) character.Agent->SetDestination(character.SpawnPos);
    Play(character, "Running");
    if (glm::distance(character.transform().position(), character.SpawnPos) <= kArrivalDistance) {
        // The reset has to follow SetDestination above, or the agent would keep its path while the
        // enemy stands.
        if (character.Agent) character.Agent->ResetPath();
        Request(character, StateType::EnemyIdle);
    }
}

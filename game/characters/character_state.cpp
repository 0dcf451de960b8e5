/*
 * Hands the shared game data to derived behaviours; the empty Work leaves a character unchanged.
 */
#include "game/characters/character_state.h"

void CharacterState::Init(NoTransitionFSM<StateType, CharacterState>& /*machine*/,
                          std::shared_ptr<GameData> game) {
    gamedata = std::move(game);
}

void CharacterState::Work(CharacterComponent& /*character*/) {}

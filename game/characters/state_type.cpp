/*
 * Hands EnumNames the whole value-to-text list for StateType in a single Set call; the list is
 * written by hand, so a new enumerator needs its own entry here.
 */
#include "game/characters/state_type.h"

#include "engine/core/enum_names.h"

namespace game {

void RegisterStateTypeNames() {
    engine::EnumNames<StateType>::Set({
        {StateType::Idle, "Idle"},
        {StateType::Moving, "Moving"},
        {StateType::Harvesting, "Harvesting"},
        {StateType::Chase, "Chase"},
        {StateType::Cut, "Cut"},
        {StateType::Attack, "Attack"},
        {StateType::EnemyIdle, "EnemyIdle"},
        {StateType::RunToSquad, "RunToSquad"},
        {StateType::EnemyAttack, "EnemyAttack"},
        {StateType::Dying, "Dying"},
        {StateType::WalkBack, "WalkBack"},
    });
}

}  // namespace game

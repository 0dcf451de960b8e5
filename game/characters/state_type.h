#pragma once
// StateType: the key of a character's behaviour in its state machine.

#include <cstdint>

enum class StateType : std::int32_t {
    Idle = 0,         ///< player, workers
    Moving = 1,       ///< player, workers
    Harvesting = 2,   ///< player, farmers
    Chase = 3,        ///< workers
    Cut = 4,          ///< woodcutters
    Attack = 5,       ///< soldiers
    EnemyIdle = 6,    ///< enemies
    RunToSquad = 7,   ///< enemies
    EnemyAttack = 8,  ///< enemies
    Dying = 9,        ///< nothing leads here
    WalkBack = 10,    ///< enemies
};

namespace game {

// Gives every member its name, for content and log lines. Idempotent.
void RegisterStateTypeNames();

}  // namespace game

#pragma once
// EGamestate: the key of game states and of their screens.

#include <cstdint>

namespace Tessam {

enum class EGamestate : std::int32_t {
    Loading = 1,
    TapToStart = 2,
    Game = 3,
    Lose = 4,
    Result = 10,
    CurrencyShared = 100,
};

// Gives the members their names, so content may write them by name and logs show them.
void RegisterGamestateNames();

}  // namespace Tessam

/*
 * Fills the engine's name table for the game states; a new enum member needs its own entry here to
 * have a name.
 */
#include "game/framework/e_gamestate.h"

#include "engine/core/enum_names.h"

namespace Tessam {

void RegisterGamestateNames() {
    engine::EnumNames<EGamestate>::Set({
        {EGamestate::Loading, "Loading"},
        {EGamestate::TapToStart, "TapToStart"},
        {EGamestate::Game, "Game"},
        {EGamestate::Lose, "Lose"},
        {EGamestate::Result, "Result"},
        {EGamestate::CurrencyShared, "CurrencyShared"},
    });
}

}  // namespace Tessam

/*
 * Registers the support components under string names. Content refers to those names, so renaming
 * one breaks the data that uses it.
 */
#include "game/support/register_support_types.h"

#include "engine/core/type_builder.h"
#include "game/support/auto_destroy.h"
#include "game/support/billboard.h"
#include "game/support/cheats_for_money.h"

namespace game {

void RegisterSupportTypes() {
    engine::Types::Register<Billboard>("Billboard");
    engine::Types::Register<AutoDestroy>("AutoDestroy");
    engine::Types::Register<CheatsForMoney>("CheatsForMoney");
}

}  // namespace game

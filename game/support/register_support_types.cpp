#include "game/support/register_support_types.h"

#include "engine/core/type_builder.h"
#include "game/support/auto_destroy.h"
#include "game/support/billboard.h"

namespace game {

void RegisterSupportTypes() {
    engine::Types::Register<Billboard>("Billboard");
    engine::Types::Register<AutoDestroy>("AutoDestroy");
}

}  // namespace game

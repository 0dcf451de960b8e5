#include "game/register_types.h"

#include "game/framework/register_framework_types.h"

namespace game {

void RegisterTypes() {
    Tessam::RegisterFrameworkTypes();
}

}  // namespace game

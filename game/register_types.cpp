#include "game/register_types.h"

#include "engine/navigation/navigation_world.h"
#include "engine/physics/physics_world.h"

namespace game {

void RegisterTypes() {
    engine::RegisterPhysicsTypes();
    engine::RegisterNavigationTypes();
}

}  // namespace game

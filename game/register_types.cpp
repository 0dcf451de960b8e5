#include "game/register_types.h"

#include "engine/physics/physics_world.h"

namespace game {

void RegisterTypes() {
    engine::RegisterPhysicsTypes();
}

}  // namespace game

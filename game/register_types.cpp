#include "game/register_types.h"

#include "engine/navigation/navigation_world.h"
#include "engine/physics/physics_world.h"
#include "engine/render/register_render_types.h"

namespace game {

void RegisterTypes() {
    engine::RegisterPhysicsTypes();
    engine::RegisterNavigationTypes();
    engine::RegisterRenderTypes();
}

}  // namespace game

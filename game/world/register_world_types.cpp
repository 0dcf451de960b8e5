/*
 * Ties each world system and component class to the type name that content uses for it.
 */
#include "game/world/register_world_types.h"

#include "engine/core/type_builder.h"
#include "game/world/level_loading_system.h"
#include "game/world/level_look.h"
#include "game/world/placed_squad_system.h"
#include "game/world/see_through_system.h"
#include "game/world/world_setup_systems.h"

void RegisterWorldTypes() {
    // The string is what content names, as in "type": "LevelLook", so changing it breaks content
    // that still uses the old name.
    engine::Types::Register<LevelLoadingSystem>("LevelLoadingSystem");
    engine::Types::Register<NavMeshBakerSystem>("NavMeshBakerSystem");
    engine::Types::Register<PlayerLoadingSystem>("PlayerLoadingSystem");
    engine::Types::Register<JoystickLoadingSystem>("JoystickLoadingSystem");
    engine::Types::Register<PlacedSquadSystem>("PlacedSquadSystem");
    engine::Types::Register<SeeThroughSystem>("SeeThroughSystem");
    engine::Types::Register<LevelLook>("LevelLook");
}

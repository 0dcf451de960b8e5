/*
 * Ties each class of the building screens to the name by which content refers to it.
 */
#include "game/buildings/register_building_types.h"

#include "engine/core/type_builder.h"
#include "game/buildings/building_upgrade_system.h"
#include "game/buildings/hire_button_component.h"
#include "game/buildings/main_house_upgrade_system.h"
#include "game/buildings/worker_icon_component.h"
#include "game/buildings/workers_hiring_system.h"
#include "game/screens/game_screen.h"
#include "game/screens/level_complete_moment.h"

namespace game {

// The strings are the component names that content gives as "type", so changing one breaks the
// content that uses it. A new building component needs its own line here before content can create
// it.
void RegisterBuildingTypes() {
    engine::Types::Register<GameScreen>("GameScreen");
    engine::Types::Register<LevelCompleteMoment>("LevelCompleteMoment");
    engine::Types::Register<HireButtonComponent>("HireButtonComponent");
    engine::Types::Register<WorkerIconComponent>("WorkerIconComponent");
    engine::Types::Register<BuildingUpgradeSystem>("BuildingUpgradeSystem");
    engine::Types::Register<WorkersHiringSystem>("WorkersHiringSystem");
    engine::Types::Register<MainHouseUpgradeSystem>("MainHouseUpgradeSystem");
}

}  // namespace game

#include "game/buildings/register_building_types.h"

#include "engine/core/type_builder.h"
#include "game/screens/game_screen.h"

namespace game {

void RegisterBuildingTypes() {
    engine::Types::Register<GameScreen>("GameScreen");
}

}  // namespace game

#include "game/model/register_model_types.h"

#include "engine/core/type_builder.h"
#include "game/model/building_component.h"
#include "game/model/game_config.h"
#include "game/model/game_enums.h"

namespace game {

void RegisterModelTypes() {
    RegisterEnumNames();
    engine::Types::Register<BuildingComponent>("BuildingComponent");
    engine::Types::Register<Tessam::GameConfig>("GameConfig");
}

}  // namespace game

/*
 * Makes the model's enumerations and types known to the engine by name, so it has to run before
 * content naming them is read; each string must match the spelling used in that content.
 */
#include "game/model/register_model_types.h"

#include "engine/core/type_builder.h"
#include "game/model/building_component.h"
#include "game/model/game_config.h"
#include "game/model/game_enums.h"
#include "game/model/player_data_installer.h"
#include "game/model/player_game_data.h"
#include "game/model/save_banner.h"

namespace game {

void RegisterModelTypes() {
    RegisterEnumNames();
    engine::Types::Register<BuildingComponent>("BuildingComponent");
    engine::Types::Register<Tessam::GameConfig>("GameConfig");
    engine::Types::Register<Tessam::PlayerDataInstaller>("PlayerDataInstaller");
    engine::Types::Register<PlayerGameData>("PlayerGameData");
    engine::Types::Register<Tessam::SaveBanner>("SaveBanner");
}

}  // namespace game

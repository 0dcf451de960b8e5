#include "game/model/register_model_types.h"

#include "engine/core/type_builder.h"
#include "game/model/building_component.h"
#include "game/model/game_config.h"
#include "game/model/game_enums.h"
// The installer and the system that need the framework's bootstrap join once it is built.
#if __has_include("game/framework/bootstrap.h")
#include "game/model/player_data_installer.h"
#include "game/model/player_game_data.h"
#endif

namespace game {

void RegisterModelTypes() {
    RegisterEnumNames();
    engine::Types::Register<BuildingComponent>("BuildingComponent");
    engine::Types::Register<Tessam::GameConfig>("GameConfig");
#if __has_include("game/framework/bootstrap.h")
    engine::Types::Register<Tessam::PlayerDataInstaller>("PlayerDataInstaller");
    engine::Types::Register<PlayerGameData>("PlayerGameData");
#endif
}

}  // namespace game

/*
 * Fills the engine's type registry with the framework's classes, each under the name that content
 * uses for it. A content object with "type": "Pool" or "type": "SaveBanner" relies on the matching
 * line here, and Pool::Components looks up its component names in the same registry. The strings
 * are therefore part of the content format: renaming a C++ class is harmless to content as long as
 * its string stays the same.
 */
#include "game/framework/register_framework_types.h"

#include "engine/core/type_builder.h"
#include "game/framework/bootstrap.h"
#include "game/framework/camera_installer.h"
#include "game/framework/camera_lens_adapter.h"
#include "game/framework/collision_listener.h"
#include "game/framework/e_gamestate.h"
#include "game/framework/game_state_installer.h"
#include "game/framework/game_state_setuper.h"
#include "game/framework/injections_installer.h"
#include "game/framework/loading_screen.h"
#include "game/framework/player_data_installer.h"
#include "game/framework/player_game_data.h"
#include "game/framework/pool_installer.h"
#include "game/framework/pooling/pool.h"
#include "game/framework/save_banner.h"
#include "game/framework/tap_to_start_screen.h"
#include "game/framework/tap_to_start_system.h"
#include "game/framework/ui_manager.h"
#include "game/framework/ui_screen.h"

namespace Tessam {

void RegisterFrameworkTypes() {
    RegisterGamestateNames();
    using engine::Types;
    Types::Register<Bootstrap>("Bootstrap");
    Types::Register<InjectionsInstaller>("InjectionsInstaller");
    Types::Register<GameStateInstaller>("GameStateInstaller");
    Types::Register<GameStateSetuper>("GameStateSetuper");
    Types::Register<UIManager>("UIManager");
    Types::Register<CameraLensAdapter>("CameraLensAdapter");
    Types::Register<UIScreen>("UIScreen");
    // The content name leaves out the C++ namespace, here and for the Pooling and global classes
    // below, so two classes with the same short name would need different strings.
    Types::Register<game::LoadingScreen>("LoadingScreen");
    Types::Register<game::TapToStartScreen>("TapToStartScreen");
    Types::Register<game::TapToStartSystem>("TapToStartSystem");
    Types::Register<PoolInstaller>("PoolInstaller");
    Types::Register<Pooling::Pool>("Pool");
    Types::Register<CameraInstaller>("CameraInstaller");
    Types::Register<CollisionListener>("CollisionListener");
    Types::Register<PlayerDataInstaller>("PlayerDataInstaller");
    Types::Register<::PlayerGameData>("PlayerGameData");
    Types::Register<SaveBanner>("SaveBanner");
}

}  // namespace Tessam

// hamlet-bake-navigation OUT_DIR: bakes the navigation mesh of every level into OUT_DIR at
// build time, so that the game reads it at start instead of baking.
//
// The levels are baked as the game itself bakes them: the build list's first scene is
// started on a store of its own, at level 1, and goes on to each next level the way the
// game does when a level is finished. Each bake is kept under what it was built from, so a
// level changed after the build (or a content folder of its own) is baked at start as
// before, and kept in the player's data folder.

#include <unistd.h>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "engine/content/scene_manager.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/navigation/navigation_world.h"
#include "engine/signals/signals.h"
#include "engine/storage/preferences.h"
#include "game/framework/bootstrap.h"
#include "game/model/player_data.h"
#include "game/register_types.h"
#include "game/world/level_loading_system.h"

namespace {

namespace fs = std::filesystem;
constexpr double kFrame = 1.0 / 60.0;

// A scratch data folder for the store the game saves into while it bakes.
struct ScratchFolder {
    fs::path path = fs::temp_directory_path() /
                    ("hamlet-bake-navigation-" + std::to_string(static_cast<long>(getpid())));
    ~ScratchFolder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

int Bake(const fs::path& out) {
    std::error_code ec;
    fs::create_directories(out, ec);
    for (const auto& e : fs::directory_iterator(out, ec))
        if (e.path().extension() == ".navmesh") fs::remove(e.path(), ec);  // other content's

    game::RegisterTypes();
    engine::Log::SetEcho(false);
    ScratchFolder scratch;
    auto store = engine::Preferences::Open(scratch.path.string());
    store->SetString("saveKey", R"({"Level": 0})");
    engine::Preferences::Install(std::move(store));

    int baked = 0;
    {
        engine::World world;
        world.MakeCurrent();
        auto& navigation = world.facility<engine::NavigationWorld>();
        navigation.SetBakeFolders({}, out.string());
        const std::string scene = engine::SceneManager::BuildList().at(0);
        engine::SceneManager::LoadSceneNow(world, scene);
        const auto* loader = world.FindObjectOfType<LevelLoadingSystem>();
        const int levels = loader ? loader->maxLevels : 1;
        for (int level = 0; level < levels; ++level) {
            if (level > 0) {
                // On to the next level, as finishing one goes on to it.
                auto player = Tessam::Bootstrap::LastItemToInject<Tessam::PlayerData>();
                if (!player) break;
                player->Level = level;
                player->NodeInt.clear();  // as a finished level leaves it
                engine::Signals::Clear();
                Tessam::Bootstrap::GameRestart(0);
                world.Frame(kFrame);  // the scene is loaded again at the end of this frame
            }
            world.Frame(kFrame);  // the level is placed and baked
            if (!world.failure().empty()) {
                std::fprintf(stderr, "hamlet-bake-navigation: %s\n", world.failure().c_str());
                return 1;
            }
            if (navigation.lastBakeOrigin() == engine::NavBakeOrigin::None) {
                std::fprintf(stderr, "hamlet-bake-navigation: level %d of %s baked nothing\n",
                             level + 1, scene.c_str());
                return 1;
            }
            ++baked;
        }
    }
    engine::Signals::Clear();
    engine::Preferences::Uninstall();
    for (const engine::LogEntry& e : engine::Log::Entries())
        if (e.level != engine::LogLevel::Info)
            std::fprintf(stderr, "hamlet-bake-navigation: %s\n", e.message.c_str());
    std::printf("hamlet-bake-navigation: %d level%s baked into %s\n", baked, baked == 1 ? "" : "s",
                out.string().c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: hamlet-bake-navigation OUT_DIR\n");
        return 2;
    }
    try {
        return Bake(argv[1]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "hamlet-bake-navigation: %s\n", e.what());
        return 1;
    }
}

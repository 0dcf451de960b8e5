// The game's own scene loaded in a test's process, as the game loads it, on a store of the
// test's own: for tests that play the real level and its systems frame by frame.
#pragma once

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/content/resources.h"
#include "engine/content/scene_manager.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/signals/signals.h"
#include "engine/storage/preferences.h"
#include "game/framework/process_state.h"
#include "game/register_types.h"
#include "support/temp_dir.h"

namespace test {

// A fresh process state (the game's types, no signal subscribers, quiet log) and a store in
// `data` whose save is `saveText`, then scenes/Game loaded into a new current world.
inline std::unique_ptr<engine::World> LoadGameSceneFromSave(const TempDir& data,
                                                            const std::string& saveText) {
    game::RegisterTypes();
    Tessam::ResetProcessStateForTests();
    engine::Signals::Clear();
    engine::Log::SetEcho(false);
    engine::Resources::SetContentRoot(HAMLET_DEFAULT_CONTENT_DIR);
    auto store = engine::Preferences::Open(data.str());
    store->SetString("saveKey", saveText);
    engine::Preferences::Install(std::move(store));
    auto world = std::make_unique<engine::World>();
    world->MakeCurrent();
    engine::SceneManager::LoadSceneNow(*world, "scenes/Game");
    return world;
}

// The same with a save that only starts at `level`.
inline std::unique_ptr<engine::World> LoadGameScene(const TempDir& data, int level) {
    return LoadGameSceneFromSave(data, nlohmann::json{{"Level", level}}.dump());
}

// Undoes LoadGameScene: the world goes first, then what it left in the process.
inline void UnloadGameScene(std::unique_ptr<engine::World>& world) {
    world.reset();
    engine::Signals::Clear();
    Tessam::ResetProcessStateForTests();
    engine::Log::SetEcho(true);
}

}  // namespace test

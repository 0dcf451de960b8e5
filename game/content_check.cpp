/*
 * Builds each scene of the content folder under a temporary holder, runs the level and price
 * checks on the components found there, and returns the faults as text. CheckPlayableContent
 * gathers the scene names and merges the results of CheckScene. Content errors met on the way are
 * swallowed, so an empty result means that these checks found nothing, not that every file could
 * be read.
 */
#include "game/content_check.h"

#include <algorithm>
#include <filesystem>

#include "engine/content/resources.h"
#include "engine/content/scene_manager.h"
#include "engine/core/object.h"
#include "engine/core/read_context.h"
#include "engine/core/value.h"
#include "game/buildings/building_upgrade_system.h"
#include "game/economy/resource_system.h"
#include "game/world/level_check.h"
#include "game/world/level_loading_system.h"

namespace game {
namespace {

namespace fs = std::filesystem;

template <class T>
const T* First(const engine::Object& root) {
    const std::vector<T*> found = root.GetComponentsInChildren<T>(true);
    return found.empty() ? nullptr : found.front();
}

// The faults of one scene (`path` as the build list names it, "scenes/Game").
std::vector<std::string> CheckScene(const std::string& path, bool inBuildList) {
    std::vector<std::string> errors;
    const std::string file = engine::Resources::FilePath(path);
    // The store is local, so pointers to the objects and components built in it must not leave
    // this function; only strings do.
    engine::ObjectStore store;
    engine::Object& holder = store.Create("");
    try {
        engine::Document doc = engine::Document::Parse(engine::Resources::ReadText(file), file);
        auto objects = doc.Root().Find("objects");
        if (!objects || !objects->IsArray()) return errors;
        engine::ReadContext ctx(file, engine::ReadContext::Mode::Collect);
        for (std::size_t i = 0; i < objects->Size(); ++i) {
            // The try stands inside the loop so that one object that fails to build doesn't keep
            // the rest from being built and checked.
            try {
                engine::Resources::BuildObject(objects->At(i), store, &holder, ctx, "");
            } catch (const engine::ContentError&) {
                // Reported by the loader's own check.
            }
        }
    } catch (const engine::ContentError&) {
        // No check has run yet, so an unreadable scene adds no messages.
        return errors;
    }
    const LevelLoadingSystem* loader = First<LevelLoadingSystem>(holder);
    if (!loader) return errors;  // a scene without levels (a showcase)
    errors = level_check::CheckLevels(*loader, file, inBuildList, true);
    std::vector<std::string> prices = level_check::CheckPrices(First<BuildingUpgradeSystem>(holder),
                                                               First<ResourceSystem>(holder), file);
    errors.insert(errors.end(), prices.begin(), prices.end());
    return errors;
}

}  // namespace

std::vector<std::string> CheckPlayableContent() {
    std::vector<std::string> errors;
    std::vector<std::string> buildList;
    try {
        // If this throws, the list stays empty and each scene is checked as outside the build
        // list.
        buildList = engine::SceneManager::BuildList();
    } catch (const engine::ContentError&) {
        // A missing or broken build list is the loader's own error.
    }
    std::vector<std::string> scenes;
    std::error_code none;
    const fs::path folder = fs::path(engine::Resources::ContentRoot()) / "scenes";
    // With the error code, a folder that can't be opened gives an empty range instead of an
    // exception.
    for (const auto& entry : fs::directory_iterator(folder, none)) {
        // Game.json becomes "scenes/Game", the form the build list is searched for below.
        if (entry.path().extension() != ".json" || entry.path().stem() == "build") continue;
        scenes.push_back("scenes/" + entry.path().stem().string());
    }
    // Directory order is unspecified; sorting keeps the order of the messages the same from run to
    // run.
    std::sort(scenes.begin(), scenes.end());
    for (const std::string& scene : scenes) {
        const bool inBuildList =
            std::find(buildList.begin(), buildList.end(), scene) != buildList.end();
        std::vector<std::string> found = CheckScene(scene, inBuildList);
        errors.insert(errors.end(), found.begin(), found.end());
    }
    // A level shared by several scenes is one fault, not one per scene.
    std::vector<std::string> once;
    // Only identical texts are dropped, and the first keeps its position. The search comes before
    // the move, which empties an entry that is not read again.
    for (std::string& e : errors)
        if (std::find(once.begin(), once.end(), e) == once.end()) once.push_back(std::move(e));
    return once;
}

}  // namespace game

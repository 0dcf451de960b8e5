/*
 * Collects content faults as text lines and returns them, so one run can show several problems at
 * once; an empty list means no fault was found. CheckLevels walks the numbered template files of a
 * loader and, when asked to load them, passes each one through CheckLevel and merges the lines.
 * CheckPrices stands apart and reads the authored numbers of the two systems it is given.
 */
#include "game/world/level_check.h"

#include <filesystem>
#include <set>

#include "engine/content/resources.h"
#include "engine/core/enum_names.h"
#include "engine/render/text.h"
#include "game/buildings/building_upgrade_system.h"
#include "game/economy/node_component.h"
#include "game/economy/resource_system.h"
#include "game/model/building_component.h"
#include "game/support/my.h"
#include "game/world/level_loading_system.h"

namespace level_check {

std::vector<std::string> CheckLevel(engine::Object& level, const std::string& file,
                                    bool gameLevel) {
    std::vector<std::string> errors;
    const auto fault = [&](const std::string& what) { errors.push_back(file + ": " + what); };
    // An empty template stops here with a single fault; going on would add the missing ship, and
    // for a game level the missing market and field, as mere consequences.
    if (level.transform().childCount() == 0) {
        fault("the level template is empty");
        return errors;
    }

    // The label is looked for only once the ship is found, so a missing ship gives one line, not
    // two.
    engine::Transform* ship = My::FindChildByName(level.transform(), "Ship");
    if (!ship) {
        fault("the level has no child named \"Ship\" (the ship that ends the level)");
    } else if (!ship->object().GetComponentInChildren<engine::Text>(true)) {
        fault(My::PathOf(ship->object()) + ": the ship has no text label for its price");
    }

    std::set<BuildingType> kinds;
    for (const BuildingComponent* b : level.GetComponentsInChildren<BuildingComponent>(true)) {
        // insert reports false for a kind already in the set, so the first building passes and
        // each further one gets its own line: three of a kind give two faults. The filled set then
        // answers the market question below.
        if (!kinds.insert(b->Type()).second)
            fault(My::PathOf(b->object()) + ": a second building of kind " +
                  engine::EnumName(b->Type()) + " (a level has at most one of each)");
    }
    if (gameLevel && kinds.count(BuildingType::Market) == 0)
        fault("the level has no building of kind Market (where the load is sold for coins)");
    if (gameLevel && !My::FindChildByName(level.transform(), "Wheat Field"))
        fault("the level has no child named \"Wheat Field\" (where the tutorial leads first)");

    for (const NodeComponent* tile : level.GetComponentsInChildren<NodeComponent>(true)) {
        if (tile->Price < 0)
            fault(My::PathOf(tile->object()) + ": NodeComponent.Price " +
                  std::to_string(tile->Price) + " is below 0 (a price is 0 or more)");
    }
    return errors;
}

std::vector<std::string> CheckLevels(const LevelLoadingSystem& loader, const std::string& where,
                                     bool gameLevels, bool load) {
    std::vector<std::string> errors;
    // Without this return the loop below would run zero times and an unusable count would pass
    // with no fault.
    if (loader.maxLevels <= 0) {
        errors.push_back(where + ": LevelLoadingSystem.maxLevels " +
                         std::to_string(loader.maxLevels) + " is not positive");
        return errors;
    }
    for (std::int32_t n = 1; n <= loader.maxLevels; ++n) {
        const std::string path = LevelLoadingSystem::FormatPath(loader.levelPath, n);
        const std::string file = engine::Resources::FilePath(path);
        std::error_code missing;
        // The error_code overload keeps a failing file query from throwing: it returns false and
        // the level is reported as not existing. Later numbers are still checked.
        if (!std::filesystem::is_regular_file(file, missing)) {
            errors.push_back(file + ": level " + std::to_string(n) + " of " +
                             std::to_string(loader.maxLevels) + " does not exist");
            continue;
        }
        if (!load) continue;
        try {
            std::vector<std::string> level =
                CheckLevel(engine::Resources::LoadTemplate(path), file, gameLevels);
            errors.insert(errors.end(), level.begin(), level.end());
        } catch (const engine::ContentError&) {
            // Loading the file reports its own errors.
        }
    }
    return errors;
}

std::vector<std::string> CheckPrices(const BuildingUpgradeSystem* upgrades,
                                     const ResourceSystem* resources, const std::string& where) {
    std::vector<std::string> errors;
    // Zero passes, -1 gives a line.
    const auto below = [&](const std::string& what, std::int32_t value) {
        if (value < 0)
            errors.push_back(where + ": " + what + " " + std::to_string(value) +
                             " is below 0 (prices and counts are 0 or more)");
    };
    if (upgrades) {
        for (const BuildingConfig& c : upgrades->Configs)
            below(
                "BuildingUpgradeSystem.Configs[" + engine::EnumName(c.buildingType) + "].StartCost",
                c.StartCost);
    }
    if (resources) {
        for (const ResourceData& r : resources->loadingInventory) {
            const std::string kind =
                "ResourceSystem.loadingInventory[" + engine::EnumName(r.Type) + "]";
            below(kind + ".SellPrice", r.SellPrice);
            below(kind + ".Count", r.Count);
        }
    }
    return errors;
}

}  // namespace level_check

#pragma once
// What the game needs of its content to be played, beyond what loading checks: the level
// templates and the prices the scene's systems are authored with. `--check-content` reports
// every fault it finds here; a start refuses its content with the same lines (exit 1).
//
// One line per fault, "FILE: what is wrong", FILE as the content loader names it.
//
// A level template must
//   - exist for every number 1 ... maxLevels of its loader;
//   - hold something (an empty template is no level);
//   - have a child named "Ship" with a text label for its price (the ship ends the level);
//   - hold at most one building of each kind (the loader registers them by kind);
//   - price its tiles at 0 or more.
// A level of the game itself (one its build list plays) must also have the market (the
// only way to coins) and a "Wheat Field" (the tutorial's first lessons lead to one); a test
// scene's arena may do without them.
// The scene's systems price nothing below 0: the worker houses' start costs, the starting
// inventory's sell prices and counts.

#include <string>
#include <vector>

namespace engine {
class Object;
}
class BuildingUpgradeSystem;
class LevelLoadingSystem;
class ResourceSystem;

namespace level_check {

// Faults of one level template, `file` naming it.
std::vector<std::string> CheckLevel(engine::Object& level, const std::string& file, bool gameLevel);
// Every level template of the loader: each file present and, with `load`, each one loaded
// and checked. `where` names the loader's scene for the lines.
std::vector<std::string> CheckLevels(const LevelLoadingSystem& loader, const std::string& where,
                                     bool gameLevels, bool load);
// The authored prices and counts of the systems given (either may be null).
std::vector<std::string> CheckPrices(const BuildingUpgradeSystem* upgrades,
                                     const ResourceSystem* resources, const std::string& where);

}  // namespace level_check

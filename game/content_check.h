#pragma once
// The game's part of --check-content: what every scene that places levels needs to be
// played (game/world/level_check.h lists it), for every scene under content/scenes.

#include <string>
#include <vector>

namespace game {

// One line per fault, "FILE: what is wrong"; empty when the content can be played. Types
// must be registered; files that do not load are left to the loader's own check.
std::vector<std::string> CheckPlayableContent();

}  // namespace game

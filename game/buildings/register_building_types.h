#pragma once

namespace game {

// Registers the game screen and the building panels for content.
void RegisterBuildingTypes();

}  // namespace game

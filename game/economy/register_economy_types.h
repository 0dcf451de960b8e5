#pragma once

namespace game {

// Registers the resources, the inventory, the market and the ground tiles for content.
void RegisterEconomyTypes();

}  // namespace game

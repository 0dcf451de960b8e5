/*
 * Ties ten economy components and systems to the names by which content refers to them.
 * RegisterEconomyTypes is one flat list of calls, each pairing a C++ class with a string.
 */
#include "game/economy/register_economy_types.h"

#include "engine/core/type_builder.h"
#include "game/economy/culture_component.h"
#include "game/economy/ground_opener_system.h"
#include "game/economy/inventory_loading_system.h"
#include "game/economy/market_system.h"
#include "game/economy/node_component.h"
#include "game/economy/resource_bar_component.h"
#include "game/economy/resource_component.h"
#include "game/economy/resource_system.h"
#include "game/economy/resource_ui_panel_drawer.h"
#include "game/economy/ship_system.h"

namespace game {

// Content such as {"type": "NodeComponent"} has to match the string here, so a C++ class can be
// renamed without touching content as long as its string stays.
void RegisterEconomyTypes() {
    engine::Types::Register<ResourceComponent>("ResourceComponent");
    engine::Types::Register<CultureComponent>("CultureComponent");
    engine::Types::Register<ResourceSystem>("ResourceSystem");
    engine::Types::Register<ResourceUIPanelDrawer>("ResourceUIPanelDrawer");
    engine::Types::Register<ResourceBarComponent>("ResourceBarComponent");
    engine::Types::Register<InventoryLoadingSystem>("InventoryLoadingSystem");
    engine::Types::Register<MarketSystem>("MarketSystem");
    engine::Types::Register<NodeComponent>("NodeComponent");
    engine::Types::Register<GroundOpenerSystem>("GroundOpenerSystem");
    engine::Types::Register<ShipSystem>("ShipSystem");
}

}  // namespace game

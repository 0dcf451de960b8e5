#pragma once
// InventoryLoadingSystem: after every change of the inventory (UpdateInventory) refreshes
// the squad's carrying capacity, the capacity label and bar, the full indicator and the
// bars, and saves the game. A kind's bar shows from the first time the kind is held on.
// Runs after ResourceUIPanelDrawer and after the player is loaded.

#include "game/framework/game_system_with_screen.h"
#include "game/screens/game_screen.h"

class InventoryLoadingSystem : public Tessam::GameSystemWithScreen<GameScreen>,
                               public Tessam::IIniting {
public:
    // Answers UpdateInventory, then refreshes once.
    void OnInit() override;
    void OnDestroy() override;
    void UpdatePanel();
};

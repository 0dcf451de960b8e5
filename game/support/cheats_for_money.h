#pragma once
// CheatsForMoney: the testers' panel of three buttons: add 100 coins, wipe the saved
// progress and quit, skip to the next level. The panel shows only where the debug panel is
// enabled (debug builds, --debug-panel); elsewhere it stays hidden and nothing can press
// its buttons.

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/ui/button.h"
#include "game/framework/game_system.h"

class CheatsForMoney : public Tessam::GameSystem, public Tessam::IIniting {
public:
    // Shows or hides the panel, then wires the three buttons.
    void OnInit() override;

    // 100 more coins in the first inventory record, then UpdateInventory (refresh and save).
    void AddMoney();
    // Deletes every entry of the preference store, then quits.
    void ResetGame();
    // Level + 1, save, clear the signal hub, load scene 0 again (the next level's template).
    void NextLevel();

    engine::Ref<engine::Button> CheatsButton;
    engine::Ref<engine::Button> ResetButton;
    engine::Ref<engine::Button> NextLevelButton;
    engine::Ref<engine::Object> Panel;  ///< the panel holding the buttons

    template <class B>
    static void Describe(B& type) {
        GameSystem::Describe(type);
        type.Field("CheatsButton", &CheatsForMoney::CheatsButton);
        type.Field("ResetButton", &CheatsForMoney::ResetButton);
        type.Field("NextLevelButton", &CheatsForMoney::NextLevelButton);
        type.Field("Panel", &CheatsForMoney::Panel);
    }
};

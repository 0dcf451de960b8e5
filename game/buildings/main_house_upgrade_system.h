#pragma once
// MainHouseUpgradeSystem: the main house sets the size of the squad. PlayerData::
// SquadCapacity counts the places, the player included (2 in a new game); each upgrade costs
// PlayerData::UpgradeCost(MainHouse) = 15 x capacity - 10 coins and adds one place. The
// squad text reads "GROUP hired/places" (the player not counted), the upgrade button shows
// the next price. Refreshed on SignalUpdateGroupCapacity: after every hire request, removal
// and building entry or exit. An upgrade hires nobody by itself.

#include <cstdint>

#include "engine/core/ref.h"
#include "engine/render/text.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "game/framework/game_system_with_screen.h"
#include "game/screens/game_screen.h"

class MainHouseUpgradeSystem : public Tessam::GameSystemWithScreen<GameScreen>,
                               public Tessam::IIniting {
public:
    static constexpr std::int32_t kNewGamePlaces = 2;  ///< the player and one worker

    // Takes the button's image, applies the starting capacity, fills the texts, answers
    // SignalUpdateGroupCapacity and wires the button.
    void OnInit() override;
    void OnDestroy() override;
    // Price into GameData::CurrentBuildingUpgradeCost and onto the button, the squad text,
    // the button's look.
    void UpdadeText();
    // Buys one squad place when the coins reach the price.
    void Upgrade();

    engine::Ref<engine::Text> GroupCapacityText;  ///< "GROUP 1/2"
    engine::Ref<engine::Button> UpgradeButton;    ///< a label below it shows the price
    engine::Ref<engine::Image> ButtonImage;       ///< on UpgradeButton's object; taken in OnInit

    template <class B>
    static void Describe(B& type) {
        GameSystemWithScreen::Describe(type);
        type.Field("GroupCapacityText", &MainHouseUpgradeSystem::GroupCapacityText);
        type.Field("UpgradeButton", &MainHouseUpgradeSystem::UpgradeButton);
    }

private:
    std::int32_t Coins() const;
    bool subscribed = false;
};

#pragma once
// BuildingUpgradeSystem: the shared upgrade panel of the four worker houses (farmer,
// carrier, woodcutter, soldier). Walking into a worker house opens it for that house: its
// name, worker picture, "LVL n", a progress bar and "n/max", and the price of the next level
// ("--" at the top level). The upgrade button spends the coins, raises the house's level and
// asks at once for one more worker of its kind; the exit button counts as walking out.
//
// A house's level lives in PlayerData::UpgradeData; the price of its next level is always
// PlayerData::UpgradeCost(type). It subscribes to OnBuildingCollide before the hiring system
// does, so its handler runs after the hire-button refresh of the same signal (the latest
// subscriber runs first) and the worker-house price stays in
// GameData::CurrentBuildingUpgradeCost while its panel is open. Every other refresh of the
// hire buttons (a worker dismissed or dead, a hire) makes the main house write its price
// too; while the panel is open the worker-house price is written back after it.

#include <vector>

#include "engine/core/ref.h"
#include "engine/render/text.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "game/framework/game_system_with_screen.h"
#include "game/model/building_config.h"
#include "game/screens/game_screen.h"

class BuildingUpgradeSystem : public Tessam::GameSystemWithScreen<GameScreen>,
                              public Tessam::IIniting {
public:
    // Fills PlayerData::Configs and the missing UpgradeData entries, hides the panel, lists
    // the houses in GameData::WorkersConfigs, wires the panel's buttons and answers
    // OnBuildingCollide.
    void OnInit() override;
    void OnDestroy() override;

    // Handler of OnBuildingCollide: a worker house entered (Bool true) or left.
    void ShowHideThis(bool Bool, BuildingType BType);
    // Recomputes the price and fills the panel for the current house.
    void Show();
    void Hide();
    // GameData::CurrentBuildingUpgradeCost <- the current house's next price.
    void Cost();
    // Handler of SignalUpdateGroupCapacity: Cost() while the panel is open.
    void KeepOpenPanelsPrice();
    // Buys one level when the coins reach the price and the house is below its top level.
    void Upgrade();
    // Dispatches OnBuildingCollide(false, current house): exactly like walking out.
    void Close();

    // The entry of the house most recently entered or left.
    const BuildingConfig& CurrentConfig() const { return currentConfig; }

    std::vector<BuildingConfig> Configs;  ///< one entry per worker house
    engine::Ref<engine::Object> Panel;    ///< the upgrade panel
    // Children of the panel, found by name in OnInit.
    engine::Ref<engine::Text> BuildingName;
    engine::Ref<engine::Image> ButtonImage;  ///< on "UpgradeWorkerHouseButton"
    engine::Ref<engine::Text> CostText;
    engine::Ref<engine::Text> LevelText;
    engine::Ref<engine::Image> ProgressBar;  ///< filled
    engine::Ref<engine::Text> ProgressText;
    engine::Ref<engine::Image> CharacterPic;

    template <class B>
    static void Describe(B& type) {
        GameSystemWithScreen::Describe(type);
        type.Field("Configs", &BuildingUpgradeSystem::Configs);
        type.Field("Panel", &BuildingUpgradeSystem::Panel);
    }

private:
    // The current house's save entry; null when the save has none.
    WorkerHouseUpgradeData* CurrentUpgrade() const;
    std::int32_t Coins() const;

    BuildingConfig currentConfig;
    bool subscribed = false;
};

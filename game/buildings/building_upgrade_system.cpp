/*
 * A building-collide signal picks the current house, and everything else in the panel works from
 * that choice. Show computes the price and fills the widgets, while Upgrade takes the coins,
 * raises the level in the player record, requests a worker through a signal and then saves. The
 * price sits in GameData, where the main house writes its own price too, so it must be recomputed
 * after the main house's refresh. The widgets are optional: a missing child leaves a null
 * reference, which Show skips.
 */
#include "game/buildings/building_upgrade_system.h"

#include <algorithm>
#include <string>

#include "game/framework/bootstrap.h"
#include "game/model/amount.h"
#include "game/model/game_signals.h"
#include "game/support/my.h"

namespace {

// Returns null both when the panel has no child of that name and when the child lacks a T, so
// callers need one test for either case.
template <class T>
T* ChildComponent(engine::Object& panel, std::string_view name) {
    engine::Transform* child = My::FindChildByName(panel.transform(), name);
    return child ? child->object().GetComponent<T>() : nullptr;
}

}  // namespace

void BuildingUpgradeSystem::OnInit() {
    for (const BuildingConfig& config : Configs) {
        player->Configs[config.buildingType] = config;
        auto& upgrades = player->UpgradeData;
        const bool known = std::any_of(upgrades.begin(), upgrades.end(), [&](const auto& entry) {
            return entry.Type == config.buildingType;
        });
        // A house new to the record starts at level 0, which lets it hire nobody until its first
        // upgrade. A known house keeps its saved level.
        if (!known) upgrades.push_back({config.buildingType, 0});
    }
    Hide();
    // The hiring system reads this list for the roster pictures and for the house names in its
    // messages.
    for (const BuildingConfig& config : Configs) game->WorkersConfigs.push_back(config);

    if (Panel) {
        engine::Object& panel = *Panel;
        BuildingName = ChildComponent<engine::Text>(panel, "BuildingName");
        if (auto* exit = ChildComponent<engine::Button>(panel, "ExitButton"))
            exit->onClick.AddListener([this] { Close(); });
        if (auto* upgrade = ChildComponent<engine::Button>(panel, "UpgradeWorkerHouseButton")) {
            upgrade->onClick.AddListener([this] { Upgrade(); });
            ButtonImage = upgrade->GetComponent<engine::Image>();
        }
        CostText = ChildComponent<engine::Text>(panel, "CostText");
        LevelText = ChildComponent<engine::Text>(panel, "LevelText");
        ProgressBar = ChildComponent<engine::Image>(panel, "ProgressBar");
        ProgressText = ChildComponent<engine::Text>(panel, "ProgressText");
        CharacterPic = ChildComponent<engine::Image>(panel, "CharacterPic");
    }
    engine::Signals::Get<OnBuildingCollide>().Subscribe<&BuildingUpgradeSystem::ShowHideThis>(
        *this);
    // After the main house's refresh, which writes its own price.
    engine::Signals::Get<SignalUpdateGroupCapacity>()
        .Subscribe<&BuildingUpgradeSystem::KeepOpenPanelsPrice>(*this, 1);
    // Set last, so that OnDestroy on a system that was never initialised does not unsubscribe
    // handlers that were never added.
    subscribed = true;
}

void BuildingUpgradeSystem::OnDestroy() {
    if (!subscribed) return;
    engine::Signals::Get<OnBuildingCollide>().Unsubscribe<&BuildingUpgradeSystem::ShowHideThis>(
        *this);
    engine::Signals::Get<SignalUpdateGroupCapacity>()
        .Unsubscribe<&BuildingUpgradeSystem::KeepOpenPanelsPrice>(*this);
}

// Writes the price alone, not the widgets. While the panel is hidden, the main house's price must
// stay in the shared field.
void BuildingUpgradeSystem::KeepOpenPanelsPrice() {
    if (Panel && Panel->activeSelf()) Cost();
}

void BuildingUpgradeSystem::ShowHideThis(bool Bool, BuildingType BType) {
    // These two have no worker panel. Without this return they would go on to the lookup below,
    // which throws for a type that has no entry.
    if (BType == BuildingType::Market || BType == BuildingType::MainHouse) return;
    auto entry = std::find_if(Configs.begin(), Configs.end(),
                              [&](const BuildingConfig& c) { return c.buildingType == BType; });
    if (entry == Configs.end())
        throw std::out_of_range("BuildingUpgradeSystem: no config for " + engine::EnumName(BType));
    // Stored on leaving as well as on entering, and before Show, because Show, Cost and
    // CurrentUpgrade all read the house from here.
    currentConfig = *entry;
    if (Bool) {
        Show();
    } else {
        Hide();
    }
}

WorkerHouseUpgradeData* BuildingUpgradeSystem::CurrentUpgrade() const {
    for (WorkerHouseUpgradeData& entry : player->UpgradeData)
        if (entry.Type == currentConfig.buildingType) return &entry;
    return nullptr;
}

std::int32_t BuildingUpgradeSystem::Coins() const {
    for (const ResourceData& r : player->ResourceInventory)
        if (r.Type == ResourceType::Coin) return r.Count;
    return 0;
}

void BuildingUpgradeSystem::Cost() {
    game->CurrentBuildingUpgradeCost = player->UpgradeCost(currentConfig.buildingType);
}

void BuildingUpgradeSystem::Show() {
    // The price comes first: the button's look and the cost label below both read it.
    Cost();
    if (Panel) Panel->SetActive(true);
    if (ButtonImage && screen)
        ButtonImage->sprite = Coins() < game->CurrentBuildingUpgradeCost ? screen->DisableSprite
                                                                         : screen->EnableSprite;
    const WorkerHouseUpgradeData* upgrade = CurrentUpgrade();
    // A house without a save entry is shown as level 0 instead of failing.
    const std::int32_t level = upgrade ? upgrade->UpgradeLevel : 0;
    const std::int32_t top = currentConfig.MaxLevel;
    if (CostText)
        CostText->text = level < top ? std::to_string(game->CurrentBuildingUpgradeCost) : "--";
    if (LevelText) LevelText->text = "LVL " + std::to_string(level);
    // The fill is the share of levels bought: level 2 of 5 gives 0.4. The casts keep the division
    // from truncating to 0.
    if (ProgressBar)
        ProgressBar->SetFillAmount(static_cast<float>(level) / static_cast<float>(top));
    if (ProgressText) ProgressText->text = std::to_string(level) + "/" + std::to_string(top);
    if (BuildingName) BuildingName->text = currentConfig.name;
    if (CharacterPic && currentConfig.CharacterPic)
        CharacterPic->sprite = currentConfig.CharacterPic;
}

void BuildingUpgradeSystem::Hide() {
    if (Panel) Panel->SetActive(false);
}

void BuildingUpgradeSystem::Upgrade() {
    if (Coins() < game->CurrentBuildingUpgradeCost) return;
    WorkerHouseUpgradeData* upgrade = CurrentUpgrade();
    // Checked before the payment, so a click at the top level, or for a house with no entry, costs
    // nothing.
    if (!upgrade || upgrade->UpgradeLevel >= currentConfig.MaxLevel) return;
    if (!player->PayCoins(game->CurrentBuildingUpgradeCost)) return;
    ++upgrade->UpgradeLevel;
    // The level must already be raised here, because the hiring limit compares living workers with
    // it: one worker at level 1 is refused, but at level 2 the check 1 < 2 passes.
    engine::Signals::Get<OnHiringButtonClick>().Dispatch(currentConfig.characterType,
                                                         currentConfig.buildingType, true);
    // Filled again after the payment and the hire request, so the coins, level and next price
    // shown are the new ones.
    Show();
    engine::Signals::Get<UpdateInventory>().Dispatch();
    // Saved last, so that the record holds the payment, the level and the roster entry of a worker
    // who came.
    Tessam::Bootstrap::SaveGame();
}

// Goes through the signal instead of calling Hide, so the other subscribers, such as the
// hire-button refresh, react as well.
void BuildingUpgradeSystem::Close() {
    engine::Signals::Get<OnBuildingCollide>().Dispatch(false, currentConfig.buildingType);
}

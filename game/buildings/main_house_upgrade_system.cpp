/*
 * Sells squad places: the capacity in the player record sets the price, and one refresh method
 * writes that price, the squad label and the button's look. The refresh runs at start, on each
 * group-capacity signal and after a purchase. Its price goes into a GameData field shared with the
 * worker-house panel.
 */
#include "game/buildings/main_house_upgrade_system.h"

#include <string>

#include "game/framework/bootstrap.h"
#include "game/model/amount.h"
#include "game/model/game_signals.h"

void MainHouseUpgradeSystem::OnInit() {
    if (UpgradeButton) ButtonImage = UpgradeButton->GetComponent<engine::Image>();
    // A capacity of 0 stands for a record that has none yet; a saved capacity is kept.
    if (player->SquadCapacity == 0) player->SquadCapacity = kNewGamePlaces;
    UpdadeText();
    engine::Signals::Get<SignalUpdateGroupCapacity>()
        .Subscribe<&MainHouseUpgradeSystem::UpdadeText>(*this);
    subscribed = true;
    if (UpgradeButton) UpgradeButton->onClick.AddListener([this] { Upgrade(); });
}

void MainHouseUpgradeSystem::OnDestroy() {
    if (subscribed)
        engine::Signals::Get<SignalUpdateGroupCapacity>()
            .Unsubscribe<&MainHouseUpgradeSystem::UpdadeText>(*this);
}

std::int32_t MainHouseUpgradeSystem::Coins() const {
    for (const ResourceData& r : player->ResourceInventory)
        if (r.Type == ResourceType::Coin) return r.Count;
    return 0;
}

void MainHouseUpgradeSystem::UpdadeText() {
    game->CurrentBuildingUpgradeCost = player->UpgradeCost(BuildingType::MainHouse);
    // The price label is written even while the panel is closed, so it is right when the
    // panel opens.
    if (UpgradeButton)
        if (auto* price = UpgradeButton->GetComponentInChildren<engine::Text>(true))
            price->text = std::to_string(game->CurrentBuildingUpgradeCost);
    if (GroupCapacityText)
        GroupCapacityText->text =
            "GROUP " + std::to_string(static_cast<std::int32_t>(game->Workers.size()) - 1) + "/" +
            std::to_string(player->SquadCapacity - 1);
    if (ButtonImage && screen)
        ButtonImage->sprite = Coins() < game->CurrentBuildingUpgradeCost ? screen->DisableSprite
                                                                         : screen->EnableSprite;
}

void MainHouseUpgradeSystem::Upgrade() {
    if (Coins() < game->CurrentBuildingUpgradeCost) return;
    if (!player->PayCoins(game->CurrentBuildingUpgradeCost)) return;
    player->SquadCapacity = Tessam::SaturatingAdd(player->SquadCapacity, 1);
    // Must follow the capacity change, so that the label and the next price reflect the new place
    // and the coins already paid.
    UpdadeText();
    engine::Signals::Get<UpdateInventory>().Dispatch();
    Tessam::Bootstrap::SaveGame();
}

#pragma once
// PlayerData: the player's progress, saved as one JSON text under "saveKey".
//
// One instance lives for the whole run; the player-data installer creates and owns it and
// every system and character shares it. The described fields, in this order, are the keys
// of the save text; Configs is refilled at every start and never written.

#include <cstdint>
#include <map>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/record.h"
#include "engine/core/ref.h"
#include "game/model/building_config.h"
#include "game/model/game_enums.h"
#include "game/model/resource_data.h"
#include "game/model/worker_house_upgrade_data.h"

namespace Tessam {

class PlayerData : public engine::Record {
public:
    // The coin price of the next upgrade of a building. The main house costs
    // SquadCapacity * 15 - 10; any other house 1.5^UpgradeLevel * StartCost rounded to the
    // nearest integer, ties to the even one (10, 15, 22, 34, 51, 76 for a start cost of 10).
    // Either stays within 0 ... kMaxAmount (amount.h), whatever the save or content holds.
    // Throws std::out_of_range when a worker house has no entry in Configs or UpgradeData.
    std::int32_t UpgradeCost(BuildingType BType) const;
    // Takes `price` from the coin record (the first of kind Coin) when it covers the price;
    // false, taking nothing, without a coin record, for a negative price or too few coins.
    bool PayCoins(std::int32_t price);

    std::int32_t Level = 0;                       ///< index of the current level; 0 for a new game
    std::vector<ResourceData> ResourceInventory;  ///< one record per kind, starting-list order
    std::vector<WorkerHouseUpgradeData> UpgradeData;
    std::vector<bool> ResourcesOpened;      ///< by ResourceType value: held at least once
    std::int32_t AllInventoryCapacity = 0;  ///< sum of the squad's carrying capacities
    std::int32_t CurrentResourceCount = 0;  ///< non-coin units carried
    std::vector<std::int32_t> NodeInt;      ///< [coins] remaining price of each ground tile
    std::int32_t SquadCapacity = 0;         ///< characters in the squad, the player included
    TutorialStage tutorialStage = TutorialStage::SellWheatForFarmer;
    engine::Ref<engine::Object> TutorialTarget;      ///< meaningless after a reload
    std::int32_t ShipPrice = 0;                      ///< [coins] still to pay for the ship
    std::vector<CharacterType> HiredWorkers;         ///< in hiring order
    std::map<BuildingType, BuildingConfig> Configs;  ///< not saved

    template <class B>
    static void Describe(B& type) {
        type.Field("Level", &PlayerData::Level);
        type.Field("ResourceInventory", &PlayerData::ResourceInventory);
        type.Field("UpgradeData", &PlayerData::UpgradeData);
        type.Field("ResourcesOpened", &PlayerData::ResourcesOpened);
        type.Field("AllInventoryCapacity", &PlayerData::AllInventoryCapacity);
        type.Field("CurrentResourceCount", &PlayerData::CurrentResourceCount);
        type.Field("NodeInt", &PlayerData::NodeInt);
        type.Field("SquadCapacity", &PlayerData::SquadCapacity);
        type.Field("tutorialStage", &PlayerData::tutorialStage);
        type.Field("TutorialTarget", &PlayerData::TutorialTarget);
        type.Field("ShipPrice", &PlayerData::ShipPrice);
        type.Field("HiredWorkers", &PlayerData::HiredWorkers);
    }
};

}  // namespace Tessam

// Game code outside the framework names the shared records without the namespace.
using Tessam::PlayerData;

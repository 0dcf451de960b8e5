#pragma once
// The game's enumerations. Every one is stored as a 32-bit signed integer; a save file
// writes the number, content may write the member's name.

#include <cstdint>

enum class BuildingType : std::int32_t {
    Market = 0,
    FarmerHouse = 1,
    SoldierHouse = 2,
    WoodcutterHouse = 3,
    CarrierHouse = 4,
    MainHouse = 5,
};

enum class CharacterType : std::int32_t {
    Player = 0,
    Farmer = 1,
    Carrier = 2,
    Woodcutter = 3,
    Soldier = 4,
    Enemy = 5,
};

// TypesCount is the number of real kinds: it sizes PlayerData::ResourcesOpened. Coin is
// held like the others but is not part of the carried load.
enum class ResourceType : std::int32_t {
    Stone = 0,
    Wood = 1,
    Wheat = 2,
    Tomato = 3,
    Coin = 4,
    TypesCount = 5,
};

// What can be worked on, and what a tool is meant for: trees and stones are cut
// (Resource), fields harvested (Culture), enemies attacked (Enemy), the squad is what the
// enemies' tools hit (Characters).
enum class InteractablesType : std::int32_t {
    Resource = 0,
    Enemy = 1,
    Characters = 2,
    Culture = 3,
};

enum class TutorialStage : std::int32_t {
    SellWheatForFarmer = 0,
    UpgradeFarmerHouse = 1,
    OpenNewGround = 2,
    SellWheatForCarrier = 3,
    UpgradeCarrierHouse = 4,
    SellWheatForMain = 5,
    UpgradeMainHouse = 6,
    Wait = 7,
    GotoShip = 8,
    SmallNodesCount = 9,
    SellWheatForWoodCutter = 10,
    UpgradeWoodCutterHouse = 11,
    HarvestStone = 12,
    GoToMainHouseForWoodCutter = 13,
    HireWoodCutter = 14,
    SellWheatForSoldiers = 15,
    UpgradeSoldierHouse = 16,
    GoToMainHouseForSoldier = 17,
    HireSoldier = 18,
    AttackEnemy = 19,
};

namespace game {

// Gives every member above its name, for content and log lines. Idempotent.
void RegisterEnumNames();

}  // namespace game

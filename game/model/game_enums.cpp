/*
 * Fills the tables that give the game's enum values their text, one table per enum. The run report
 * prints buildings, characters, resources and tutorial stages by name, so this has to run before a
 * report is written. Names are not derived from the enumerators: a new value needs its own row,
 * and renaming one leaves its text unchanged until the string is edited too.
 */
#include "game/model/game_enums.h"

#include "engine/core/enum_names.h"

namespace game {

void RegisterEnumNames() {
    using engine::EnumNames;
    // These texts become the keys of the report's "buildings" object, so two types must not share
    // one.
    EnumNames<BuildingType>::Set({
        {BuildingType::Market, "Market"},
        {BuildingType::FarmerHouse, "FarmerHouse"},
        {BuildingType::SoldierHouse, "SoldierHouse"},
        {BuildingType::WoodcutterHouse, "WoodcutterHouse"},
        {BuildingType::CarrierHouse, "CarrierHouse"},
        {BuildingType::MainHouse, "MainHouse"},
    });
    EnumNames<CharacterType>::Set({
        {CharacterType::Player, "Player"},
        {CharacterType::Farmer, "Farmer"},
        {CharacterType::Carrier, "Carrier"},
        {CharacterType::Woodcutter, "Woodcutter"},
        {CharacterType::Soldier, "Soldier"},
        {CharacterType::Enemy, "Enemy"},
    });
    // TypesCount has a row like the others, so it too has a text if it is ever printed.
    EnumNames<ResourceType>::Set({
        {ResourceType::Stone, "Stone"},
        {ResourceType::Wood, "Wood"},
        {ResourceType::Wheat, "Wheat"},
        {ResourceType::Tomato, "Tomato"},
        {ResourceType::Coin, "Coin"},
        {ResourceType::TypesCount, "TypesCount"},
    });
    EnumNames<InteractablesType>::Set({
        {InteractablesType::Resource, "Resource"},
        {InteractablesType::Enemy, "Enemy"},
        {InteractablesType::Characters, "Characters"},
        {InteractablesType::Culture, "Culture"},
    });
    // Values and texts are paired explicitly, so the order of rows has no effect on the number the
    // report writes as tutorialStage. The stages spell "WoodCutter" with a capital C, unlike
    // "Woodcutter" in CharacterType; text comparisons must keep the two apart.
    EnumNames<TutorialStage>::Set({
        {TutorialStage::SellWheatForFarmer, "SellWheatForFarmer"},
        {TutorialStage::UpgradeFarmerHouse, "UpgradeFarmerHouse"},
        {TutorialStage::OpenNewGround, "OpenNewGround"},
        {TutorialStage::SellWheatForCarrier, "SellWheatForCarrier"},
        {TutorialStage::UpgradeCarrierHouse, "UpgradeCarrierHouse"},
        {TutorialStage::SellWheatForMain, "SellWheatForMain"},
        {TutorialStage::UpgradeMainHouse, "UpgradeMainHouse"},
        {TutorialStage::Wait, "Wait"},
        {TutorialStage::GotoShip, "GotoShip"},
        {TutorialStage::SmallNodesCount, "SmallNodesCount"},
        {TutorialStage::SellWheatForWoodCutter, "SellWheatForWoodCutter"},
        {TutorialStage::UpgradeWoodCutterHouse, "UpgradeWoodCutterHouse"},
        {TutorialStage::HarvestStone, "HarvestStone"},
        {TutorialStage::GoToMainHouseForWoodCutter, "GoToMainHouseForWoodCutter"},
        {TutorialStage::HireWoodCutter, "HireWoodCutter"},
        {TutorialStage::SellWheatForSoldiers, "SellWheatForSoldiers"},
        {TutorialStage::UpgradeSoldierHouse, "UpgradeSoldierHouse"},
        {TutorialStage::GoToMainHouseForSoldier, "GoToMainHouseForSoldier"},
        {TutorialStage::HireSoldier, "HireSoldier"},
        {TutorialStage::AttackEnemy, "AttackEnemy"},
    });
}

}  // namespace game

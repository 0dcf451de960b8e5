/*
 * Checks the prices that PlayerData computes for upgrades, and the values a fresh record starts
 * with. A main house price depends on SquadCapacity alone, while a worker house price combines the
 * building's config with its level in UpgradeData, so both must be filled in before UpgradeCost is
 * called.
 */
#include "game/model/player_data.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace player_data_test {

using Tessam::PlayerData;

TEST(PlayerDataUpgradeCost, MainHouseCostsFifteenPerSquadPlaceLessTen) {
    struct Case {
        int squadCapacity;
        int cost;
    };
    // Three places give 15 * 3 - 10 = 35; none would give -10 and is held at 0.
    for (Case c : {Case{0, 0}, Case{2, 20}, Case{3, 35}, Case{4, 50}}) {  // never below 0
        PlayerData data;
        data.SquadCapacity = c.squadCapacity;
        EXPECT_EQ(data.UpgradeCost(BuildingType::MainHouse), c.cost) << c.squadCapacity;
    }
}

TEST(PlayerDataUpgradeCost, WorkerHouseGrowsByHalfPerLevelRoundingTiesToEven) {
    struct Case {
        int level;
        int startCost;
        int cost;
    };
    // The price is StartCost * 1.5^level, rounded once at the end. Level 3 gives 33.75 and so 34;
    // rounding at every level would go through 22 and give 33.
    const Case cases[] = {
        {0, 10, 10},
        {1, 10, 15},
        {2, 10, 22},  // 22.5 goes to the even 22
        {3, 10, 34},
        {4, 10, 51},
        {5, 10, 76},
        {1, 5, 8},              // 7.5 goes to the even 8
        {1, 7, 10},             // 10.5 goes to the even 10
        {200, 10, 1000000000},  // far past int32: the price stops at the bound
    };
    for (const Case& c : cases) {
        PlayerData data;
        BuildingConfig config;
        config.StartCost = c.startCost;
        data.Configs[BuildingType::FarmerHouse] = config;
        // The entry is found by type, not by position, so the carrier's 9 is passed over.
        data.UpgradeData = {{BuildingType::CarrierHouse, 9},
                            {BuildingType::FarmerHouse, c.level},
                            {BuildingType::FarmerHouse, 9}};  // the first entry counts
        EXPECT_EQ(data.UpgradeCost(BuildingType::FarmerHouse), c.cost)
            << "level " << c.level << ", start cost " << c.startCost;
    }
}

// Both halves are required: a missing config or a missing entry throws, and no default price is
// made up.
TEST(PlayerDataUpgradeCost, WorkerHouseWithoutConfigOrEntryIsALookupFailure) {
    PlayerData noConfig;
    noConfig.UpgradeData = {{BuildingType::FarmerHouse, 1}};
    EXPECT_THROW(noConfig.UpgradeCost(BuildingType::FarmerHouse), std::out_of_range);

    PlayerData noEntry;
    noEntry.Configs[BuildingType::FarmerHouse] = BuildingConfig{};
    EXPECT_THROW(noEntry.UpgradeCost(BuildingType::FarmerHouse), std::out_of_range);
}

TEST(PlayerData, NewRecordIsANewGame) {
    PlayerData data;
    EXPECT_EQ(data.Level, 0);
    EXPECT_EQ(data.ShipPrice, 0);
    EXPECT_EQ(data.SquadCapacity, 0);
    EXPECT_TRUE(data.ResourceInventory.empty());
    EXPECT_TRUE(data.ResourcesOpened.empty());
    EXPECT_EQ(data.tutorialStage, TutorialStage::SellWheatForFarmer);
    EXPECT_FALSE(data.TutorialTarget);
    EXPECT_TRUE(data.Configs.empty());
}

TEST(BuildingConfig, NewRecordHasTheAuthoringDefaults) {
    BuildingConfig config;
    EXPECT_EQ(config.StartCount, 1);
    EXPECT_EQ(config.StartCost, 10);
    EXPECT_EQ(config.MaxLevel, 10);
}

}  // namespace player_data_test

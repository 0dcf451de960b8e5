// Every price and count the game computes, at the edges of what a save may hold: 0, the
// bound of 1,000,000,000 the save's repair keeps, and the points where 32-bit arithmetic
// wrapped round (a squad of 143,165,578 places, a level of 8,589,934).

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "game/economy/ship_system.h"
#include "game/model/amount.h"
#include "game/model/player_data.h"

namespace prices_test {

using Tessam::kMaxAmount;
// The extremes are used as inputs to show that limiting happens on the true result and not on one
// that has already wrapped.
constexpr std::int32_t kInt32Max = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kInt32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kInt64Max = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kInt64Min = std::numeric_limits<std::int64_t>::min();

// The rows fit three formulas, each held between 0 and the bound. The main house costs 15 x places
// - 10, so 2 places give 20 and 0 places give -10, raised to 0. A ship level costs 250 x (level +
// 1), so index 3 gives 1000 and index 3,999,999 gives exactly 1,000,000,000. A worker house costs
// its start cost x 1.5^level.
TEST(Prices, EveryPriceStaysWithinZeroAndTheBoundWhateverTheSaveHolds) {
    enum class Of { MainHouse, Ship, WorkerHouse };
    struct Case {
        const char* what;
        Of of;
        // The meaning depends on the building named in the row, while startCost is read only for
        // WorkerHouse rows.
        std::int32_t value;  // squad places, level index, or house level
        std::int32_t startCost;
        std::int32_t price;
    };
    const Case cases[] = {
        {"no places (a fresh record)", Of::MainHouse, 0, 0, 0},
        {"a new game's two places", Of::MainHouse, 2, 0, 20},
        {"the last place under the bound", Of::MainHouse, 66'666'667, 0, 999'999'995},
        {"where 15 x places wrapped to -2^31", Of::MainHouse, 143'165'578, 0, kMaxAmount},
        {"where the price wrapped to pay out", Of::MainHouse, 200'000'000, 0, kMaxAmount},
        {"places at the bound", Of::MainHouse, kMaxAmount, 0, kMaxAmount},
        {"places at int32's top", Of::MainHouse, kInt32Max, 0, kMaxAmount},
        {"negative places", Of::MainHouse, -5, 0, 0},
        {"the first level", Of::Ship, 0, 0, 250},
        {"the fourth level", Of::Ship, 3, 0, 1000},
        {"the level priced at the bound", Of::Ship, 3'999'999, 0, kMaxAmount},
        {"where 250 x level wrapped", Of::Ship, 8'589'934, 0, kMaxAmount},
        {"level ten million", Of::Ship, 10'000'000, 0, kMaxAmount},
        {"level at the bound", Of::Ship, kMaxAmount, 0, kMaxAmount},
        {"level at int32's top", Of::Ship, kInt32Max, 0, kMaxAmount},
        {"a negative level", Of::Ship, -1, 0, 0},
        {"level at int32's bottom", Of::Ship, kInt32Min, 0, 0},
        {"a house's first level", Of::WorkerHouse, 0, 10, 10},
        {"level 45: 1.5^45 x 10", Of::WorkerHouse, 45, 10, 839'666'176},
        {"level 60: past the bound", Of::WorkerHouse, 60, 10, kMaxAmount},
        {"a level far past float's range", Of::WorkerHouse, kMaxAmount, 10, kMaxAmount},
        {"a negative start cost", Of::WorkerHouse, 3, -10, 0},
        {"a start cost of 0", Of::WorkerHouse, 3, 0, 0},
        {"a start cost at int32's top", Of::WorkerHouse, 0, kInt32Max, kMaxAmount},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new record for each row, so no capacity, config or level carries over from the row
        // before.
        PlayerData data;
        switch (c.of) {
            case Of::MainHouse:
                data.SquadCapacity = c.value;
                EXPECT_EQ(data.UpgradeCost(BuildingType::MainHouse), c.price);
                break;
            case Of::Ship:
                EXPECT_EQ(ShipSystem::PriceOfLevel(c.value), c.price);
                break;
            case Of::WorkerHouse: {
                BuildingConfig config;
                config.StartCost = c.startCost;
                // The start cost and the level are stored separately, and both must be set under
                // the same building type for the price to use them.
                data.Configs[BuildingType::FarmerHouse] = config;
                data.UpgradeData = {{BuildingType::FarmerHouse, c.value}};
                EXPECT_EQ(data.UpgradeCost(BuildingType::FarmerHouse), c.price);
                break;
            }
        }
    }
}

// BoundedAmount gives a x b + c, limited to the range from 0 to the bound: 3 x 7 + 4 = 25 passes
// unchanged. An overflow must end on the side of its true sign. The lowest 64-bit value times -1
// is one more than the type can hold, so it has to give the bound, not 0.
TEST(Prices, SumsAndProductsPast64BitsStopAtTheBoundOnTheirSide) {
    struct Case {
        std::int64_t a, b, c;
        std::int32_t bounded;
    };
    const Case cases[] = {
        {0, 0, 0, 0},
        {1, kMaxAmount, 1, kMaxAmount},
        {1, 0, -1, 0},
        {kInt64Max, 2, 0, kMaxAmount},
        {kInt64Max, -2, 0, 0},
        {kInt64Min, -1, 0, kMaxAmount},
        {1, kInt64Max, 1, kMaxAmount},
        {1, kInt64Min, -1, 0},
        {3, 7, 4, 25},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Tessam::BoundedAmount(c.a, c.b, c.c), c.bounded)
            << c.a << " x " << c.b << " + " << c.c;
    EXPECT_EQ(Tessam::SaturatingAdd(kMaxAmount, 1), kMaxAmount);
    // The first operand may itself lie above the bound; the result is limited all the same.
    EXPECT_EQ(Tessam::SaturatingAdd(kInt32Max, kInt64Max), kMaxAmount);
    EXPECT_EQ(Tessam::SaturatingAdd(0, -1), 0);
    EXPECT_EQ(Tessam::SaturatingAdd(kInt32Min, kInt64Min), 0);
}

// A payment succeeds only when the price is at least 0 and no more than the coins; otherwise the
// coins stay as they were. A price of -10 is refused because subtracting it would turn 1000 coins
// into 1010. A price of 0 counts as paid even with no coins.
TEST(Prices, PayingNeverLeavesTheCoinsBelowZeroNorRaisesThem) {
    struct Case {
        std::int32_t coins, price;
        bool paid;
        std::int32_t left;
    };
    const Case cases[] = {
        {20, 20, true, 0},        {19, 20, false, 19},        {0, 0, true, 0},
        {1000, -10, false, 1000}, {12, kInt32Min, false, 12}, {kMaxAmount, kMaxAmount, true, 0},
    };
    for (const Case& c : cases) {
        // Pay changes the variable it is given, so it works on a copy and the row keeps its
        // starting amount for the messages.
        std::int32_t coins = c.coins;
        EXPECT_EQ(Tessam::Pay(coins, c.price), c.paid) << c.coins << " for " << c.price;
        EXPECT_EQ(coins, c.left) << c.coins << " for " << c.price;
    }
}

}  // namespace prices_test

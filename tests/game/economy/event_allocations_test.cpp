// Allocations in the frames where something happens in the game scene: a sale at the
// market with its flying coins, a tile paid coin by coin and opened, the ship paid. The
// scene, its systems and its content are the real ones; the events are dispatched the way
// the contact sensors dispatch them. Loading the scene may allocate; these frames must not
// (a few dozen allocations in one frame are a visible stall on a phone).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/allocation_counter.h"
#include "engine/core/world.h"
#include "engine/navigation/navigation_world.h"
#include "engine/signals/signals.h"
#include "engine/storage/preferences.h"
#include "engine/storage/sqlite_memory.h"
#include "game/buildings/workers_hiring_system.h"
#include "game/characters/character_component.h"
#include "game/economy/node_component.h"
#include "game/framework/bootstrap.h"
#include "game/model/building_component.h"
#include "game/model/game_data.h"
#include "game/model/game_signals.h"
#include "game/model/player_data.h"
#include "support/game_scene.h"
#include "support/heap_blocks.h"
#include "support/temp_dir.h"

namespace event_allocations_test {

class EventFrames : public ::testing::Test {
protected:
    void SetUp() override {
        world = test::LoadGameScene(data, 0);
        Frames(5);
        auto& items = Tessam::Bootstrap::ItemsToInject();
        for (auto it = items.rbegin(); it != items.rend(); ++it) {
            if (!game) game = std::dynamic_pointer_cast<Tessam::GameData>(*it);
            if (!player) player = std::dynamic_pointer_cast<Tessam::PlayerData>(*it);
        }
        ASSERT_TRUE(game);
        ASSERT_TRUE(player);
        auto& nav = world->facility<engine::NavigationWorld>();
        for (int i = 0; i < 200 && !nav.upToDate(); ++i) Frames(1);
        Frames(120);
    }
    void TearDown() override { test::UnloadGameScene(world); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world->Frame(1.0 / 60.0);
    }
    // Runs `event` (its allocations into `during`), then `n` frames: the allocations of each.
    template <class F>
    std::vector<std::uint64_t> CountFrames(F&& event, std::uint64_t& during, int n) {
        std::vector<std::uint64_t> counts;
        counts.reserve(static_cast<std::size_t>(n));
        const std::uint64_t start = engine::AllocationCount();
        event();
        during = engine::AllocationCount() - start;
        for (int i = 0; i < n; ++i) {
            const std::uint64_t before = engine::AllocationCount();
            world->Frame(1.0 / 60.0);
            counts.push_back(engine::AllocationCount() - before);
        }
        return counts;
    }
    ResourceData& Record(ResourceType type) {
        for (ResourceData& r : player->ResourceInventory)
            if (r.Type == type) return r;
        throw std::out_of_range("no record");
    }
    void Fill() {
        Record(ResourceType::Wheat).Count = 4;
        Record(ResourceType::Tomato).Count = 3;
        Record(ResourceType::Wood).Count = 2;
        Record(ResourceType::Stone).Count = 1;
        engine::Signals::Get<UpdateInventory>().Dispatch();
    }

    test::TempDir data;
    std::unique_ptr<engine::World> world;
    std::shared_ptr<Tessam::GameData> game;
    std::shared_ptr<Tessam::PlayerData> player;
};

// A handful of allocations is the most any of these frames may make: the tutorial's first
// look at an event, a carved hole in the navigation mesh. Dozens would be a stall.
constexpr std::uint64_t kFew = 8;

TEST_F(EventFrames, ASaleAndItsFlyingCoinsMakeNothingNewAfterTheScene) {
    BuildingComponent* market = game->Buildings.at(BuildingType::Market).get();
    ASSERT_TRUE(market);
    for (int sale = 1; sale <= 3; ++sale) {
        SCOPED_TRACE(sale);
        Fill();
        const std::int32_t coins = Record(ResourceType::Coin).Count;
        std::uint64_t during = 0;
        const auto frames = CountFrames(
            [&] { engine::Signals::Get<OnMarketEnter>().Dispatch(market); }, during, 150);
        EXPECT_EQ(Record(ResourceType::Coin).Count, coins + 4 * 4 + 3 * 6 + 2 * 5 + 1 * 6);
        EXPECT_LE(during, sale == 1 ? kFew : 0u);
        // The icons fly to the market, coins pop out and fly to the bar: ten effects.
        EXPECT_EQ(*std::max_element(frames.begin(), frames.end()), 0u);
    }
}

TEST_F(EventFrames, PayingATileCoinByCoinAndOpeningItAllocateAlmostNothing) {
    Record(ResourceType::Coin).Count = 1000;
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        NodeComponent* tile = nullptr;
        for (auto& node : game->Nodes)
            if (node && node->IsLocked() && !tile) tile = node.get();
        ASSERT_TRUE(tile);
        const std::int32_t price = tile->Price;
        std::uint64_t during = 0;
        const auto frames =
            CountFrames([&] { engine::Signals::Get<OnNewGroundCollide>().Dispatch(tile, true); },
                        during, price + 60);
        EXPECT_FALSE(tile->IsLocked());
        EXPECT_LE(during, round == 1 ? kFew : 0u);  // the first coin's save may grow its buffer
        // A coin a frame, then the opening (the ground grows, the obstacle goes).
        std::uint64_t most = 0, total = 0;
        for (std::uint64_t f : frames) {
            most = std::max(most, f);
            total += f;
        }
        EXPECT_LE(most, kFew);
        EXPECT_LE(total, kFew);
        engine::Signals::Get<OnNewGroundCollide>().Dispatch(tile, false);
        Frames(5);
    }
}

TEST_F(EventFrames, PayingTheShipAllocatesNothing) {
    for (auto& node : game->Nodes)
        if (node && node->IsLocked()) node->OpenGround();
    std::fill(player->NodeInt.begin(), player->NodeInt.end(), 0);
    Frames(30);
    ASSERT_TRUE(game->Ship);
    ASSERT_TRUE(game->Ship->activeSelf());
    Record(ResourceType::Coin).Count = 120;  // not enough: the level goes on
    std::uint64_t during = 0;
    const auto frames =
        CountFrames([] { engine::Signals::Get<OnShipCollide>().Dispatch(true); }, during, 120);
    EXPECT_EQ(Record(ResourceType::Coin).Count, 0);
    EXPECT_LE(during, kFew);
    EXPECT_EQ(*std::max_element(frames.begin(), frames.end()), 0u);
}

// What a frame of payment costs below operator new too: the blocks taken from the C heap
// (SQLite's own included) and the writes of the save, frame by frame.
struct FrameCost {
    std::uint64_t heapBlocks = 0;
    int writes = 0;
};

class PaymentFrames : public EventFrames {
protected:
    void SetUp() override {
        EventFrames::SetUp();
        engine::Preferences::Current().SetAfterCommit([this] { ++writes; });
    }
    void TearDown() override {
        engine::Preferences::Current().SetAfterCommit(nullptr);
        EventFrames::TearDown();
    }
    template <class F>
    std::vector<FrameCost> Costs(F&& event, int n) {
        std::vector<FrameCost> costs(static_cast<std::size_t>(n));
        event();  // inside a frame's callbacks in play: its save comes with the next frame's
        for (FrameCost& cost : costs) {
            const std::uint64_t before = test::HeapBlocks();
            writes = 0;
            world->Frame(1.0 / 60.0);
            cost.heapBlocks = test::HeapBlocks() - before;
            cost.writes = writes;
        }
        return costs;
    }
    void OpenEveryTile() {
        for (auto& node : game->Nodes)
            if (node && node->IsLocked()) node->OpenGround();
        std::fill(player->NodeInt.begin(), player->NodeInt.end(), 0);
        Frames(30);
    }
    int writes = 0;
};

// Up to four coins a frame go into the ship, each asking for a save: the frame writes the
// record once, and neither the writing nor SQLite under it takes a heap block.
TEST_F(PaymentFrames, AShipPaymentWritesOnceAFrameAndTakesNoHeapBlock) {
    if (!test::HeapBlocksCounted()) GTEST_SKIP() << "the C heap is not counted in this build";
    ASSERT_TRUE(engine::SqliteMemory::Installed());
    OpenEveryTile();
    ASSERT_TRUE(game->Ship->activeSelf());
    // A first payment warms what a save keeps from one to the next.
    Record(ResourceType::Coin).Count = 8;
    Costs([] { engine::Signals::Get<OnShipCollide>().Dispatch(true); }, 20);
    engine::Signals::Get<OnShipCollide>().Dispatch(false);
    Frames(5);

    Record(ResourceType::Coin).Count = 160;  // four coins a step while more than 100
    const std::uint64_t overflows = engine::SqliteMemory::Overflows();
    const auto costs = Costs([] { engine::Signals::Get<OnShipCollide>().Dispatch(true); }, 60);
    EXPECT_EQ(Record(ResourceType::Coin).Count, 0);
    for (std::size_t f = 0; f < costs.size(); ++f) {
        SCOPED_TRACE("frame " + std::to_string(f + 1));
        EXPECT_LE(costs[f].writes, 1);
        EXPECT_EQ(costs[f].heapBlocks, 0u);
    }
    EXPECT_EQ(costs[0].writes, 1) << "the first step's coins are written";
    EXPECT_EQ(engine::SqliteMemory::Overflows(), overflows) << "SQLite kept to its own memory";
}

// A hire's save is one write at the frame's end that SQLite makes in memory of its own (the
// blocks the hire itself takes are printed).
TEST_F(PaymentFrames, AHireWritesItsSaveOnceAndSqliteTakesNoHeapBlock) {
    if (!test::HeapBlocksCounted()) GTEST_SKIP() << "the C heap is not counted in this build";
    player->SquadCapacity = 4;
    for (WorkerHouseUpgradeData& house : player->UpgradeData)
        if (house.Type == BuildingType::FarmerHouse) house.UpgradeLevel = 3;
    auto hire = [] {
        engine::Signals::Get<OnHiringButtonClick>().Dispatch(CharacterType::Farmer,
                                                             BuildingType::FarmerHouse, true);
    };
    hire();  // the first of a kind loads what a hire needs
    Frames(5);
    const std::size_t hired = player->HiredWorkers.size();
    const std::uint64_t overflows = engine::SqliteMemory::Overflows();
    const std::uint64_t before = test::HeapBlocks();
    hire();
    const std::uint64_t blocks = test::HeapBlocks() - before;
    const auto costs = Costs([] {}, 3);
    EXPECT_EQ(player->HiredWorkers.size(), hired + 1);
    EXPECT_EQ(costs[0].writes, 1) << "the hire's save, once";
    EXPECT_EQ(costs[1].writes + costs[2].writes, 0);
    EXPECT_EQ(engine::SqliteMemory::Overflows(), overflows) << "SQLite kept to its own memory";
    std::printf("a hire: %llu heap blocks for its worker and icon\n",
                static_cast<unsigned long long>(blocks));
}

// A hire hands out a worker and an icon made ahead: the hire takes no heap block, from the
// first of a kind on, and neither does the next frame (its save, its worker's first steps)
// but for the squad's lists growing past their room the first time the squad is that large.
// The copies for the next hire are made in a later frame. Dismissed, the workers go; hired
// again, nothing is left to grow.
TEST_F(PaymentFrames, AHireAndTheFrameAfterItTakeNoHeapBlock) {
    if (!test::HeapBlocksCounted()) GTEST_SKIP() << "the C heap is not counted in this build";
    player->SquadCapacity = 6;
    for (WorkerHouseUpgradeData& house : player->UpgradeData)
        if (house.Type == BuildingType::FarmerHouse || house.Type == BuildingType::CarrierHouse)
            house.UpgradeLevel = 3;
    const CharacterType hires[] = {CharacterType::Farmer, CharacterType::Carrier,
                                   CharacterType::Farmer, CharacterType::Farmer,
                                   CharacterType::Carrier};
    const std::size_t squad = game->Workers.size();
    for (int round = 1; round <= 2; ++round) {
        for (CharacterType kind : hires) {
            SCOPED_TRACE("round " + std::to_string(round) + ", squad " +
                         std::to_string(game->Workers.size()));
            const std::uint64_t before = test::HeapBlocks();
            engine::Signals::Get<OnHiringButtonClick>().Dispatch(
                kind, WorkersHiringSystem::HouseOf(kind), true);
            const std::uint64_t blocks = test::HeapBlocks() - before;
            const auto costs = Costs([] {}, 1);
            ASSERT_EQ(game->Workers.back()->Type, kind);
            EXPECT_LE(blocks, round == 1 ? 2u : 0u) << "the hire";
            EXPECT_LE(costs[0].heapBlocks, round == 1 ? 2u : 0u) << "the frame after it";
            Frames(3);  // the next hire's worker and icon are made
        }
        for (CharacterType kind : hires) {
            auto* hiring = world->FindObjectOfType<WorkersHiringSystem>();
            ASSERT_TRUE(hiring);
            hiring->DeleteWorkerByType(kind);
        }
        Frames(3);
        ASSERT_EQ(game->Workers.size(), squad);
    }
}

}  // namespace event_allocations_test

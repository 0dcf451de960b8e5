/*
 * Checks how the level loader picks a level template, fills the shared game data from it and keeps
 * the player's list of tile prices in step. The fixture writes three small templates into a
 * temporary content folder; its tests run the loader on them through Make and read the results
 * from the shared player and game records. Signals, process state and the content root are global
 * to the process, so they are set anew for each test. The last test runs the same loader over the
 * shipped content instead.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/content/resources.h"
#include "engine/core/log.h"
#include "engine/render/text.h"
#include "game/economy/node_component.h"
#include "game/framework/process_state.h"
#include "game/model/building_component.h"
#include "game/model/game_signals.h"
#include "game/register_types.h"
#include "game/world/level_loading_system.h"
#include "support/temp_dir.h"

namespace level_loading_test {

// The loader with its shared records handed in, as injection would.
class Loader : public LevelLoadingSystem {
public:
    void Give(std::shared_ptr<Tessam::PlayerData> p, std::shared_ptr<Tessam::GameData> g) {
        player = std::move(p);
        game = std::move(g);
    }
};

// Builds a template's JSON, with prices counting up from `price`: Level(2, 15) holds Tile0 at 15
// and Tile1 at 16. The ship always comes last, so the comma after each tile stays valid, also with
// no tiles at all.
std::string Level(int tiles, int price) {
    std::string children;
    for (int i = 0; i < tiles; ++i)
        children += R"({"name": "Tile)" + std::to_string(i) +
                    R"(", "components": [{"type": "BoxCollider", "isTrigger": true},)"
                    R"( {"type": "NodeComponent", "Price": )" +
                    std::to_string(price + i) + "}]},";
    return R"({"name": "Level", "children": [)" + children +
           R"({"name": "Ship", "children": [{"name": "Label", "components": [{"type": "Text"}]}]}]})";
}

class LevelLoading : public ::testing::Test {
protected:
    static void SetUpTestSuite() { game::RegisterTypes(); }
    void SetUp() override {
        Tessam::ResetProcessStateForTests();
        engine::Signals::Clear();
        engine::Resources::SetContentRoot(dir.str());
        dir.Write("templates/levels/Level1.json", Level(2, 15));
        dir.Write("templates/levels/Level2.json", Level(0, 0));
        dir.Write("templates/levels/Level3.json", Level(3, 20));
    }
    void TearDown() override {
        engine::Signals::Clear();
        // The folder goes away with the fixture, so the root must not keep pointing at it.
        engine::Resources::SetContentRoot(HAMLET_DEFAULT_CONTENT_DIR);
    }
    // `level` is the zero-based saved index: 0 shows Level1.json and 2 shows Level3.json. The
    // records must be given before OnInit, which does the loading.
    Loader& Make(int level, std::vector<std::int32_t> saved) {
        player->Level = level;
        player->NodeInt = std::move(saved);
        engine::Object& o = world.CreateObject("LevelLoading");
        auto& loader = o.AddComponent<Loader>();
        loader.maxLevels = 3;
        loader.Give(player, game);
        loader.OnInit();
        return loader;
    }
    test::TempDir dir;
    engine::World world;
    std::shared_ptr<Tessam::PlayerData> player = std::make_shared<Tessam::PlayerData>();
    std::shared_ptr<Tessam::GameData> game = std::make_shared<Tessam::GameData>();
};

TEST(LevelNumbers, LevelsPastTheLastTemplateStartAgain) {
    struct Case {
        int level, max, shown;
    };
    // The index wraps round and then counts from one: 7 of 5 leaves 2, so template 3. For -1 a
    // plain remainder would give template 0; the expected answer is the last one, 5.
    for (Case c : {Case{0, 5, 1}, Case{7, 5, 3}, Case{5, 5, 1}, Case{4, 5, 5}, Case{-1, 5, 5}})
        EXPECT_EQ(LevelLoadingSystem::TemplateNumber(c.level, c.max), c.shown) << c.level;
    EXPECT_THROW(LevelLoadingSystem::TemplateNumber(1, 0), std::logic_error);
    EXPECT_EQ(LevelLoadingSystem::FormatPath("templates/levels/Level{0}", 12),
              "templates/levels/Level12");
}

TEST_F(LevelLoading, ASavedListOfTheSameLengthRestoresEachTileByPosition) {
    // Two saved entries meet the two tiles of Level1.json, so 4 and 0 replace the authored 15 and
    // 16.
    Make(0, {4, 0});
    ASSERT_EQ(game->Nodes.size(), 2u);
    EXPECT_EQ(game->Nodes[0]->Price, 4);
    EXPECT_TRUE(game->Nodes[0]->IsLocked());
    EXPECT_FALSE(game->Nodes[1]->IsLocked()) << "a tile saved at 0 opens at once";
    EXPECT_EQ(player->NodeInt, (std::vector<std::int32_t>{4, 0}));
    EXPECT_EQ(game->Level->transform().position(), glm::vec3(2, 1, 16));
}

TEST_F(LevelLoading, ASavedListOfAnotherLengthIsRebuiltFromTheAuthoredPrices) {
    Make(2, {4, 0});  // level index 2 shows the third template: three tiles
    // The saved 4 and 0 are dropped as a whole, not kept for the first two tiles.
    EXPECT_EQ(player->NodeInt, (std::vector<std::int32_t>{20, 21, 22}));
    for (auto& n : game->Nodes) EXPECT_TRUE(n->IsLocked());
}

TEST_F(LevelLoading, ALevelWithoutTilesLeavesTheListEmptyAndTheShipIsHiddenWithItsLabel) {
    // Index 1 shows Level2.json, which has no tiles, so the one saved entry cannot match.
    Make(1, {9});
    EXPECT_TRUE(player->NodeInt.empty());
    ASSERT_TRUE(game->Ship);
    EXPECT_FALSE(game->Ship->activeSelf());
    EXPECT_TRUE(game->ShipText) << "the label is found inside the hidden ship";
}

TEST_F(LevelLoading, PricesAreWrittenBackWhenAPaymentStopsButNotAfterTheLevelEnds) {
    // The empty list is rebuilt as 15 and 16 first, so the 3 below can only come from the signal.
    Make(0, {});
    game->Nodes[0]->Price = 3;
    engine::Signals::Get<SignalNodeGoldIn>().Dispatch();
    EXPECT_EQ(player->NodeInt[0], 3);
    // From here the same signal must leave the list alone: the entry stays 3 although the tile now
    // says 1.
    game->GameOver = true;
    game->Nodes[0]->Price = 1;
    engine::Signals::Get<SignalNodeGoldIn>().Dispatch();
    EXPECT_EQ(player->NodeInt[0], 3);
}

// The shipped levels bring the worker houses in turn and, from the third on, the enemies'
// spawn points, each one tagged.
TEST(ShippedLevels, HousesArriveInTurnAndEachSpawnPointIsTagged) {
    game::RegisterTypes();
    // No fixture here, so the test sets up the types and the content root itself.
    engine::Resources::SetContentRoot(HAMLET_DEFAULT_CONTENT_DIR);
    using B = BuildingType;
    // Sets, so several houses of one type in a level count once.
    const std::set<B> first{B::Market, B::FarmerHouse, B::CarrierHouse, B::MainHouse};
    std::set<B> second = first, third = first;
    second.insert(B::WoodcutterHouse);
    third.insert({B::WoodcutterHouse, B::SoldierHouse});
    struct Case {
        int level;  // the saved level: 0 plays the first template
        std::set<B> houses;
        std::size_t spawnPoints;
    };
    const Case cases[] = {
        {0, first, 0}, {1, second, 0}, {2, third, 3}, {3, third, 3}, {4, third, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level template " << c.level + 1);
        Tessam::ResetProcessStateForTests();
        engine::Signals::Clear();
        engine::World world;
        auto player = std::make_shared<Tessam::PlayerData>();
        auto game = std::make_shared<Tessam::GameData>();
        player->Level = c.level;
        // Unlike in Make, maxLevels keeps the component's own value.
        auto& loader = world.CreateObject("LevelLoading").AddComponent<Loader>();
        loader.Give(player, game);
        loader.OnInit();
        std::set<B> houses;
        for (const auto& [type, building] : game->Buildings) houses.insert(type);
        EXPECT_EQ(houses, c.houses);
        // Ends the whole test on a mismatch, so later levels are not tried.
        ASSERT_EQ(game->SpawnPoints.size(), c.spawnPoints);
        for (const auto& point : game->SpawnPoints) {
            // rfind from position 0 can match only at the start, which makes this a prefix check.
            EXPECT_EQ(point->name().rfind("SpawnPoint", 0), 0u) << point->name();
            EXPECT_EQ(point->transform().childCount(), 0u) << "a point, not a zone";
        }
        engine::Signals::Clear();
    }
}

}  // namespace level_loading_test

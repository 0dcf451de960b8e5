// The tutorial's arrows on the real binary, read from --report: the world arrow leads into
// the main house, the pointing hand then sits on the panel's close button, and free play
// leads to a field while the coins are short.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/storage/preferences.h"
#include "support/process.h"
#include "support/temp_dir.h"
#include "support/touches.h"

namespace tutorial_test {

using Json = nlohmann::json;

Json Play(const test::TempDir& data, int frames, const std::string& input = "") {
    std::vector<std::string> args{"--headless", "--frames",   std::to_string(frames),
                                  "--report",   "--data-dir", data.str()};
    if (!input.empty()) {
        args.push_back("--input");
        args.push_back(data.Write("input.txt", input).string());
    }
    auto r = test::RunHamlet(args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    Json report = Json::parse(r.out);
    EXPECT_EQ(report["log"]["errors"], 0) << r.err;
    return report;
}

// A new game's save, changed by `edit`.
template <class F>
void Seed(const test::TempDir& data, F edit) {
    Play(data, 2);
    auto store = engine::Preferences::Open(data.str());
    Json save = Json::parse(store->GetString("saveKey"));
    edit(save);
    store->SetString("saveKey", save.dump());
}

TEST(Tutorial, TheWorldArrowLeadsIntoTheMainHouseAndTheHandOntoItsCloseButton) {
    test::TempDir data;
    // The second level with the woodcutter house upgraded and a woodcutter hired: the lesson
    // goes to the main house, where the only button left to press is the close button.
    Seed(data, [](Json& save) {
        save["Level"] = 1;
        save["NodeInt"] = Json::array();
        save["ResourceInventory"][0]["Count"] = 40;
        save["UpgradeData"] = Json::parse(R"([{"Type": 3, "UpgradeLevel": 1}])");
        save["SquadCapacity"] = 2;
        save["HiredWorkers"] = Json::array({3});
        save["tutorialStage"] = 14;  // inside the main house when the game was left
    });
    Json start = Play(data, 20);
    EXPECT_EQ(start["tutorialStageName"], "GoToMainHouseForWoodCutter");
    EXPECT_EQ(start["tutorialStage"], 13);
    ASSERT_TRUE(start["arrows"]["world"].is_object()) << start["arrows"].dump();
    EXPECT_EQ(start["arrows"]["world"]["target"], "Level2/MainHouse");
    EXPECT_EQ(start["arrows"]["world"]["position"], start["player"]["position"]);
    EXPECT_TRUE(start["arrows"]["screen"].is_null());

    // Up the path and to the left into the main house's door.
    test::Touches walk(5);
    walk.WalkTo(test::kStart, test::DoorOf(start, "MainHouse")).Release().Wait(20);
    Json inside = Play(data, walk.frame(), walk.text());
    EXPECT_EQ(inside["tutorialStageName"], "HireWoodCutter");
    ASSERT_TRUE(inside["arrows"]["screen"].is_object()) << inside["arrows"].dump();
    EXPECT_EQ(inside["arrows"]["screen"]["button"],
              "UI/GameScreen/Panel/HousePanel/MainExitButton");
    EXPECT_TRUE(inside["arrows"]["world"].is_object());
}

// Free play with many tiles locked and no coins: the arrow leads to a field to earn them.
TEST(Tutorial, FreePlayWithManyLockedTilesLeadsToAFieldWhileTheCoinsAreShort) {
    test::TempDir data;
    Seed(data, [](Json& save) { save["tutorialStage"] = 7; });
    Json r = Play(data, 20);
    EXPECT_EQ(r["tutorialStageName"], "Wait");
    ASSERT_TRUE(r["arrows"]["world"].is_object()) << r["arrows"].dump();
    EXPECT_EQ(r["arrows"]["world"]["target"], "Level1/Wheat Field");
    EXPECT_TRUE(r["arrows"]["screen"].is_null());
}

TEST(Tutorial, OpeningGroundWithTheCoinsForItPointsAtTheNearestLockedTile) {
    test::TempDir data;
    Seed(data, [](Json& save) {
        save["tutorialStage"] = 2;
        save["ResourceInventory"][0]["Count"] = 15;
    });
    Json r = Play(data, 20);
    ASSERT_TRUE(r["arrows"]["world"].is_object());
    const std::string target = r["arrows"]["world"]["target"];
    EXPECT_EQ(target.rfind("Level1/NewGround", 0), 0u) << target;
}

// Paying the ship off: "LEVEL COMPLETE!" and the next level's number on the screen while the
// save already holds the next level.
TEST(Tutorial, PayingTheShipOffShowsTheLevelsEndWithTheNextLevelSaved) {
    const auto shipReady = [](Json& save) {
        for (Json& price : save["NodeInt"]) price = 0;  // every tile open
        save["tutorialStage"] = 8;
        save["ResourceInventory"][0]["Count"] = 300;
    };
    const auto run = [](const test::TempDir& data, const std::string& flag,
                        const std::string& value) {
        std::vector<std::string> args{"--headless", "--autoplay", "--report", "--data-dir",
                                      data.str()};
        if (flag != "--frames") args.insert(args.end(), {"--frames", "3000"});
        args.insert(args.end(), {flag, value});
        auto r = test::RunHamlet(args);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return Json::parse(r.out);
    };
    // The frame of the last coin, then a few frames on from the same start.
    test::TempDir first, data;
    Seed(first, shipReady);
    const int paid = run(first, "--until-level", "1")["frames"];
    Seed(data, shipReady);
    Json report = run(data, "--frames", std::to_string(paid + 10));
    EXPECT_EQ(report["level"], 1);
    EXPECT_EQ(report["labels"]["LevelCompleteCanvas/Panel/Title"], "LEVEL COMPLETE!");
    EXPECT_EQ(report["labels"]["LevelCompleteCanvas/Panel/Next"], "NEXT: LEVEL 2");
    auto store = engine::Preferences::Open(data.str());
    EXPECT_EQ(Json::parse(store->GetString("saveKey"))["Level"], 1);
}

}  // namespace tutorial_test

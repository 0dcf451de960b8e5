// What a new player meets in the first minutes, played through the real binary headless:
// the camera keeps up with a walk, a squad sets to work at the stop, and walking past locked
// tiles costs nothing.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/storage/preferences.h"
#include "support/process.h"
#include "support/temp_dir.h"
#include "support/touches.h"

namespace first_minutes_test {

using Json = nlohmann::json;
using test::Touches;

Json Play(const test::TempDir& data, const Touches& touches,
          const std::vector<std::string>& extra = {}) {
    std::vector<std::string> args{
        "--headless", "--frames", std::to_string(touches.frame()),   "--report", "--data-dir",
        data.str(),   "--input",  touches.Write(data, "touches.txt")};
    args.insert(args.end(), extra.begin(), extra.end());
    auto r = test::RunHamlet(args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return Json::parse(r.out);
}

// A new game's save with `coins` coins.
void SeedCoins(const test::TempDir& data, int coins) {
    Touches nothing(3);
    Play(data, nothing);
    auto store = engine::Preferences::Open(data.str());
    Json save = Json::parse(store->GetString("saveKey"));
    for (auto& item : save["ResourceInventory"])
        if (item["Type"] == 4) item["Count"] = coins;
    store->SetString("saveKey", save.dump());
}

struct Walk {
    const char* name;
    float dx, dz;
    float seconds;
};

// The headless screen is 540 x 960; its middle third is x 180..360, y 320..640.
TEST(FirstMinutes, ThePlayerStaysInTheMiddleOfTheScreenWhileWalking) {
    const Walk walks[] = {
        {"up the screen", 0, 1, 3.0f},
        {"up and to the left", -1, 1, 3.0f},
        {"down the screen", 0, -1, 1.5f},
    };
    for (const Walk& walk : walks) {
        SCOPED_TRACE(walk.name);
        test::TempDir data;
        Touches t(30);
        t.Walk(walk.dx, walk.dz, walk.seconds * 5.0f);  // the report is read mid-walk
        Json report = Play(data, t);
        const Json& player = report["player"];
        ASSERT_TRUE(player.contains("screen")) << player.dump();
        const float x = player["screen"][0], y = player["screen"][1];
        EXPECT_GE(x, 180.0f) << player.dump();
        EXPECT_LE(x, 360.0f) << player.dump();
        EXPECT_GE(y, 320.0f) << player.dump();
        EXPECT_LE(y, 640.0f) << player.dump();
    }
}

// The first wheat field's centre is 6.5 units straight ahead of the start. A swing takes
// 0.8 s and its tool is out from 0.3 s to 0.5 s into it.
TEST(FirstMinutes, StoppingOnAFieldsCentreHarvestsOneUnitPerSwing) {
    struct Case {
        int framesAfterStop;
        int wheat;
    };
    const Case cases[] = {{30, 1}, {78, 2}, {126, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.framesAfterStop << " frames after the stop");
        test::TempDir data;
        Touches t(10);
        t.Walk(0, 1, 6.5f).Release().Wait(c.framesAfterStop);
        Json report = Play(data, t);
        int wheat = -1;
        for (const auto& item : report["inventory"])
            if (item["type"] == "Wheat") wheat = item["count"];
        EXPECT_EQ(wheat, c.wheat) << report["player"].dump();
        EXPECT_EQ(report["squad"][0]["state"], "Harvesting");
    }
}

// The first row of locked tiles lies across the level 22 to 30 units up from the start,
// tiles at x = -12, -4, 4 and 12.
TEST(FirstMinutes, OnlyTheTileThePlayerStandsAgainstTakesCoins) {
    struct Case {
        const char* what;
        Touches walk;
        int tilesPaid;  // how many tiles took coins
    };
    const Case cases[] = {
        {"walking along the row a step away from it",
         Touches(10).Walk(0, 1, 21.2f).Walk(1, 0, 10).Walk(-1, 0, 20).Release().Wait(10), 0},
        {"standing against the seam between two tiles",
         Touches(10).Walk(0, 1, 25).Release().Wait(10), 1},
        {"standing against the middle of a tile",
         Touches(10).Walk(-1, 0, 4).Walk(0, 1, 25).Release().Wait(10), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir data;
        SeedCoins(data, 10);  // fewer than any tile's price: no tile opens
        Json report = Play(data, c.walk);
        const int prices[] = {15, 20, 25, 30, 35, 40};
        int paidTiles = 0, paidCoins = 0;
        for (std::size_t i = 0; i < std::size(prices); ++i) {
            const int paid = prices[i] - report["nodes"][i]["price"].get<int>();
            if (paid > 0) ++paidTiles;
            paidCoins += paid;
        }
        EXPECT_EQ(paidTiles, c.tilesPaid) << report["nodes"].dump();
        EXPECT_EQ(test::InventoryCount(report, "Coin") + paidCoins, 10) << "no coin lost or made";
        if (c.tilesPaid > 0) {
            EXPECT_EQ(test::InventoryCount(report, "Coin"), 0);
        }
        EXPECT_EQ(report["log"]["errors"], 0);
    }
}

// SquadRun: the player and ten farmers; a wheat field's centre 6 units ahead of the start.
TEST(FirstMinutes, ASquadOfTenGathersRoundThePlayerAndAllHarvestWithinThreeSeconds) {
    struct Case {
        const char* what;
        int waitBeforeWalking;  // frames the squad stands at the start
    };
    const Case cases[] = {{"walking off at once", 0}, {"after standing two seconds", 120}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir data;
        Touches t(10 + c.waitBeforeWalking);
        t.Walk(0, 1, 6.0f).Release().Wait(180 - 2);  // three seconds after the stop
        Json report = Play(data, t, {"--scene", "scenes/SquadRun"});
        const Json& squad = report["squad"];
        ASSERT_EQ(squad.size(), 11u);
        const Json& p = squad[0]["position"];
        for (const Json& member : squad) {
            const float dx = member["position"][0].get<float>() - p[0].get<float>();
            const float dz = member["position"][2].get<float>() - p[2].get<float>();
            EXPECT_EQ(member["state"], "Harvesting") << member.dump();
            // Three rings behind him, 1.2 m apart, and a little give.
            EXPECT_LT(std::sqrt(dx * dx + dz * dz), 4.2f) << "by the player: " << member.dump();
        }
        EXPECT_EQ(report["log"]["errors"], 0);
    }
}

// Level 1 alone: the wheat field's edge is 4.8 m up the screen from the start. Stopping with
// the toes at the edge, or a step short of it, harvests as on the field; a stop a metre and
// more short of it does not. Before, a stop a hand short of the soil harvested nothing, and
// nothing said why.
TEST(FirstMinutes, StoppingAtAFieldsEdgeHarvestsIt) {
    struct Case {
        float walked;  // [m] up from the start
        bool harvests;
    };
    const Case cases[] = {{4.6f, true}, {4.3f, true}, {4.1f, true}, {3.4f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "walked " << c.walked);
        test::TempDir data;
        Touches t(10);
        t.Walk(0, 1, c.walked).Release().Wait(180);
        const Json report = Play(data, t);
        const Json& player = report["squad"][0];
        EXPECT_NEAR(player["position"][2].get<float>(), c.walked, 0.1f);
        EXPECT_EQ(player["state"] == "Harvesting", c.harvests) << player.dump();
        EXPECT_EQ(test::InventoryCount(report, "Wheat") > 0, c.harvests);
    }
}

// A squad walking up the screen and turning right has its farmers behind the player or
// beside him by the end of the walk, none ahead, between him and where he goes (a tile to
// pay, a door); before, a third of the ring round him walked in front.
TEST(FirstMinutes, TheSquadTrailsBehindThePlayerAsHeTurns) {
    test::TempDir data;
    Touches t(70);
    t.Walk(0, 1, 5.0f).Walk(1, 0, 6.0f).Release().Wait(120);  // up past the houses, then right
    const Json report = Play(data, t, {"--scene", "scenes/SquadRun"});
    const Json& squad = report["squad"];
    ASSERT_EQ(squad.size(), 11u);
    const float x = squad[0]["position"][0].get<float>();
    for (const Json& member : squad) {
        if (member["type"] == "Player") continue;
        EXPECT_LT(member["position"][0].get<float>(), x + 0.3f) << "ahead: " << member.dump();
    }
}

// A slower walk onto the field (the finger dragged half way to the ring's edge) leaves some
// farmers behind: they run back to the squad at work and join it, none is left running on.
TEST(FirstMinutes, FarmersLeftBehindOnTheWayToTheFieldJoinTheWorkWithinThreeSeconds) {
    struct Case {
        const char* what;
        int dx, dy;  // [px] of the drag from where the finger went down
        int frames;  // held
    };
    const Case cases[] = {{"straight ahead", 0, -60, 70},
                          {"straight ahead and on", 0, -60, 100},
                          {"ahead and to the right", 60, -60, 100},
                          {"ahead and to the left", -60, -60, 100},
                          {"far ahead, a little to the left", -30, -100, 85}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir data;
        const std::string at = std::to_string(270 + c.dx) + " " + std::to_string(700 + c.dy);
        const int stop = 11 + c.frames;
        const std::string walk = "10 down 270 700\n11 move " + at + "\n" + std::to_string(stop) +
                                 " up " + at + "\n";
        auto r = test::RunHamlet({"--headless", "--frames", std::to_string(stop + 180), "--report",
                                  "--scene", "scenes/SquadRun", "--data-dir", data.str(),
                                  "--input", data.Write("walk.txt", walk).string()});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const Json report = Json::parse(r.out);
        ASSERT_EQ(report["squad"].size(), 11u);
        for (const Json& member : report["squad"])
            EXPECT_EQ(member["state"], "Harvesting") << member.dump();
    }
}

// Standing at the start, the squad gathers round the player.
TEST(FirstMinutes, AStandingSquadGathersRoundThePlayer) {
    test::TempDir data;
    Touches t(180);  // three seconds of standing
    Json report = Play(data, t, {"--scene", "scenes/SquadRun"});
    const Json& squad = report["squad"];
    ASSERT_EQ(squad.size(), 11u);
    const Json& p = squad[0]["position"];
    for (const Json& member : squad) {
        const float dx = member["position"][0].get<float>() - p[0].get<float>();
        const float dz = member["position"][2].get<float>() - p[2].get<float>();
        EXPECT_LT(std::sqrt(dx * dx + dz * dz), 3.0f) << member.dump();
        EXPECT_EQ(member["state"], "Idle") << member.dump();
    }
}

}  // namespace first_minutes_test

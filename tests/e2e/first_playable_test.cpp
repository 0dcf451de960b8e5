// A new game played through the real binary, headless, with scripted touches: harvest the
// first wheat field, sell at the market, keep the coins across runs, pay into a locked
// tile, and lose nothing when the game is killed in the middle of a payment.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/storage/preferences.h"
#include "support/process.h"
#include "support/temp_dir.h"
#include "support/touches.h"

namespace first_playable_test {

using Json = nlohmann::json;
using test::Touches;

Json Play(const test::TempDir& data, int frames, const std::string& input = "") {
    std::vector<std::string> args{"--headless", "--frames",   std::to_string(frames),
                                  "--report",   "--data-dir", data.str()};
    if (!input.empty()) {
        args.push_back("--input");
        args.push_back(input);
    }
    auto r = test::RunHamlet(args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return Json::parse(r.out);
}

// The first wheat field stands straight ahead of the start; the market's door is down and
// to the left.
Touches HarvestTheFirstField() {
    Touches t(10);
    t.Walk(0, 1, 5.0f).Release().Wait(360);  // onto the field, then six swings
    return t;
}

TEST(FirstPlayable, HarvestSellAndKeepTheCoins) {
    test::TempDir data;
    Touches harvest = HarvestTheFirstField();
    Json afterHarvest = Play(data, harvest.frame(), harvest.Write(data, "harvest.txt"));
    const int wheat = test::InventoryCount(afterHarvest, "Wheat");
    EXPECT_GT(wheat, 0) << "the wheat count rises while the player harvests";
    EXPECT_EQ(test::InventoryCount(afterHarvest, "Coin"), 0);

    // A second run on the same save: walk from the start into the market.
    Touches sell(10);
    sell.Walk(0, -1, 2.4f).Walk(-1, 0, 7.5f).Release().Wait(120);
    Json afterSale = Play(data, sell.frame(), sell.Write(data, "sell.txt"));
    EXPECT_EQ(test::InventoryCount(afterSale, "Wheat"), 0) << afterSale["player"].dump();
    EXPECT_EQ(test::InventoryCount(afterSale, "Coin"), wheat * 4)
        << "wheat sells for 4 coins a unit";

    // A third run: the coins are still there.
    Json later = Play(data, 5);
    EXPECT_EQ(test::InventoryCount(later, "Coin"), wheat * 4);
}

// Writes coins (and, when given, a tile's remaining price) into the save of a new game.
void SeedSave(const test::TempDir& data, int coins, int tile = -1, int tilePrice = 0) {
    Play(data, 2);  // a new game writes its first save
    auto store = engine::Preferences::Open(data.str());
    Json save = Json::parse(store->GetString("saveKey"));
    for (auto& item : save["ResourceInventory"])
        if (item["Type"] == 4) item["Count"] = coins;
    if (tile >= 0) save["NodeInt"][tile] = tilePrice;
    store->SetString("saveKey", save.dump());
}

// The second tile of the first row is ahead and a little to the left: walk left, then up to
// its edge.
Touches WalkToTheTile() {
    Touches t(10);
    t.Walk(-1, 0, 4.0f).Walk(0, 1, 22.0f).Release();
    return t;
}

TEST(FirstPlayable, StandingOnALockedTilePaysACoinAFrameUntilItOpens) {
    test::TempDir data;
    SeedSave(data, 40);
    Touches walk = WalkToTheTile();
    Json before = Play(data, 2);
    const int price = before["nodes"][1]["price"];
    ASSERT_EQ(price, 20);
    Json paid = Play(data, walk.frame() + 30, walk.Write(data, "walk.txt"));
    EXPECT_EQ(paid["nodes"][1]["price"], 0) << "the tile opened";
    EXPECT_EQ(test::InventoryCount(paid, "Coin"), 40 - 20);

    // With fewer coins than the price, the coins run out and the tile keeps the rest.
    test::TempDir poor;
    SeedSave(poor, 7);
    Json part = Play(poor, walk.frame() + 30, walk.Write(poor, "walk.txt"));
    EXPECT_EQ(test::InventoryCount(part, "Coin"), 0);
    EXPECT_EQ(part["nodes"][1]["price"], 20 - 7);
    // Paying stops and its price is kept for the next start.
    Json next = Play(poor, 2);
    EXPECT_EQ(next["nodes"][1]["price"], 13);
}

TEST(FirstPlayable, KillingTheGameMidPaymentLosesNoCoin) {
    test::TempDir data;
    const int coins = 100000;
    SeedSave(data, coins, 1, coins);  // a long payment: one coin a frame
    Touches walk = WalkToTheTile();
    const std::string input = walk.Write(data, "walk.txt");

    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        execl(HAMLET_BINARY, HAMLET_BINARY, "--headless", "--data-dir", data.str().c_str(),
              "--input", input.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    // Wait until the payment is well under way, then kill the game without warning.
    auto store = engine::Preferences::Open(data.str());
    int seen = coins;
    for (int i = 0; i < 600 && seen > coins - 500; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        Json save = Json::parse(store->GetString("saveKey"));
        for (auto& item : save["ResourceInventory"])
            if (item["Type"] == 4) seen = item["Count"];
    }
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_LT(seen, coins - 100) << "the payment never started";

    store.reset();
    Json after = Play(data, 2);  // a restart reads the save the kill left
    const int left = test::InventoryCount(after, "Coin");
    const int remaining = after["nodes"][1]["price"];
    EXPECT_GT(left, 0) << "killed mid-payment";
    EXPECT_EQ(left + (coins - remaining), coins) << "coins plus the price already paid";
}

}  // namespace first_playable_test

namespace first_playable_test {

TEST(FirstPlayable, ASquadOfElevenStandingAndWalkingAllocatesNothingPerFrame) {
    test::TempDir data;
    Touches t(70);
    t.Walk(0, -1, 10.0f).Release().Wait(100).Walk(1, 0, 8.0f).Release().Wait(100);
    auto r = test::RunHamlet({"--headless", "--frames", std::to_string(t.frame()), "--report",
                              "--scene", "scenes/SquadRun", "--data-dir", data.str(), "--input",
                              t.Write(data, "squad.txt")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    Json report = Json::parse(r.out);
    EXPECT_EQ(report["squad"].size(), 11u);
    EXPECT_EQ(report["allocationsPerFrame"]["max"], 0);
    EXPECT_EQ(report["log"]["errors"], 0);
}

// The squad of SquadRun stops on the wheat field in front of it and harvests: the player and
// the farmers swing, the field loses pieces and the pickups fly. The frames between hits
// allocate nothing; a frame with hits, four farmers' at once among them, only the few blocks
// of the flying pieces' callbacks, not hundreds.
TEST(FirstPlayable, ASquadHarvestingAllocatesNothingBetweenHitsAndLittleAtThem) {
    test::TempDir data;
    Touches t(70);
    t.Walk(0, 1, 4.5f).Release().Wait(360);  // the player's own step onto its edge
    auto r = test::RunHamlet({"--headless", "--frames", std::to_string(t.frame()), "--report",
                              "--scene", "scenes/SquadRun", "--data-dir", data.str(), "--input",
                              t.Write(data, "harvest.txt")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    Json report = Json::parse(r.out);
    EXPECT_GE(test::InventoryCount(report, "Wheat"), 4) << "the squad harvested";
    EXPECT_EQ(report["allocationsPerFrame"]["median"], 0);
    EXPECT_LE(report["allocationsPerFrame"]["max"], 16);
    EXPECT_EQ(report["log"]["errors"], 0);
}

TEST(FirstPlayable, ACrowdOfTwoHundredWalkingAndStoppingAllocatesNothingPerFrame) {
    struct Case {
        const char* what;
        float walk;  // [m] to the right
        int wait;    // frames after letting go
    };
    // The long walk ends against the edge of the ground: the crowd runs on into its leader's
    // back, and when the finger lets go it chases to its places and stands pressed together,
    // its trigger volumes overlapping in thousands of pairs.
    const Case cases[] = {{"a short walk and a stop", 15.0f, 100},
                          {"a long walk into the edge and a chase there", 70.0f, 400}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir data;
        Touches t(70);
        t.Walk(1, 0, c.walk).Release().Wait(c.wait);
        auto r = test::RunHamlet({"--headless", "--frames", std::to_string(t.frame()), "--report",
                                  "--scene", "scenes/Crowd200", "--data-dir", data.str(), "--input",
                                  t.Write(data, "crowd.txt")});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        Json report = Json::parse(r.out);
        ASSERT_EQ(report["squad"].size(), 200u);
        EXPECT_GT(report["player"]["position"][0].get<float>(), 0.0f)
            << "the crowd's leader walked";
        EXPECT_EQ(report["allocationsPerFrame"]["max"], 0);
        EXPECT_EQ(report["log"]["errors"], 0);
    }
}

}  // namespace first_playable_test

namespace first_playable_test {

TEST(FirstPlayable, PayingIntoATileSavesEveryFrameAndAllocatesNothing) {
    test::TempDir data;
    const int coins = 100000;
    SeedSave(data, coins, 1, coins);
    Touches walk = WalkToTheTile();
    // From the seventh second on, the player stands on the tile: a coin and a save a frame.
    const int frames = 7 * 60 + 300;
    auto r = test::RunHamlet({"--headless", "--frames", std::to_string(frames), "--report",
                              "--steady-after", "7", "--data-dir", data.str(), "--input",
                              walk.Write(data, "walk.txt")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    Json report = Json::parse(r.out);
    const int paid = coins - test::InventoryCount(report, "Coin");
    EXPECT_GT(paid, 300) << "paying through the measured frames";
    EXPECT_EQ(report["allocationsPerFrame"]["max"], 0);

    // Each of those frames' saves is in the store.
    Json stored = Play(data, 2);
    EXPECT_EQ(test::InventoryCount(stored, "Coin"), coins - paid);
}

}  // namespace first_playable_test

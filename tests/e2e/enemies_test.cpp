// Enemies on the real binary, headless: a soldier against one enemy on the fight ground
// (scenes/EnemyFight: the player and a soldier at the start, an enemy 8 units ahead), an
// soldier that stopped out of its sword's reach stepping up to end the fight, an
// enemy going back to its post when the squad walks off, and the third level's three
// spawn points.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/storage/preferences.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace enemies_test {

using Json = nlohmann::json;

Json Play(const std::string& scene, int frames, const std::string& input = "",
          const std::string& dataDir = "") {
    test::TempDir fresh;
    std::vector<std::string> args{"--headless",           "--frames",
                                  std::to_string(frames), "--report",
                                  "--data-dir",           dataDir.empty() ? fresh.str() : dataDir};
    if (!scene.empty()) {
        args.push_back("--scene");
        args.push_back(scene);
    }
    if (!input.empty()) {
        args.push_back("--input");
        args.push_back(input);
    }
    auto r = test::RunHamlet(args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    Json report = Json::parse(r.out);
    EXPECT_EQ(report["log"]["errors"], 0) << r.err;
    return report;
}

std::string SquadState(const Json& report, const std::string& type) {
    for (const auto& m : report["squad"])
        if (m["type"] == type) return m["state"];
    return "";
}

float Distance(const Json& a, const Json& b) {
    float sum = 0;
    for (int i = 0; i < 3; ++i) {
        const float d = a[i].get<float>() - b[i].get<float>();
        sum += d * d;
    }
    return std::sqrt(sum);
}

// The finger goes down and drags up the screen (the player walks ahead, +Z) from frame 6,
// for `walkFrames` frames at 5 units a second.
std::string WalkUp(int walkFrames) {
    return "5 down 270 700\n6 move 270 500\n" + std::to_string(6 + walkFrames) + " up 270 500\n";
}

TEST(Enemies, ASoldierStopsNextToAnEnemyAndEachSwingCostsItOnePointUntilItIsGone) {
    test::TempDir dir;
    // Up to the enemy running at the squad, then the finger lets go while they touch. One
    // soldier against one enemy is a close fight: with the squad trailing behind the player,
    // a stop at 80 frames lets the enemy strike first and win by a point, so the walk goes on
    // until the soldier is beside the player.
    const std::string input = dir.Write("fight.txt", WalkUp(90)).string();

    Json start = Play("scenes/EnemyFight", 30, input);
    ASSERT_EQ(start["enemies"], 1);
    EXPECT_EQ(start["enemyList"][0]["health"], 6);
    EXPECT_TRUE(start["enemyList"][0]["mad"]);

    // Every fifth of a second, shorter than one swing of the sword (0.6 s).
    std::vector<int> healths;
    bool soldierFought = false;
    for (int frame = 90; frame <= 420; frame += 12) {
        Json r = Play("scenes/EnemyFight", frame, input);
        if (r["enemies"] == 0) {
            healths.push_back(0);
            break;
        }
        const Json& enemy = r["enemyList"][0];
        healths.push_back(enemy["health"]);
        if (SquadState(r, "Soldier") == "Attack") {
            soldierFought = true;
            for (const auto& m : r["squad"]) {
                if (m["type"] == "Soldier") {
                    EXPECT_LT(Distance(m["position"], enemy["position"]), 2.5f);
                }
            }
        }
    }
    EXPECT_TRUE(soldierFought);
    ASSERT_FALSE(healths.empty());
    EXPECT_EQ(healths.back(), 0) << "the enemy is removed once its health reaches 0";
    EXPECT_LE(healths.front(), 6);
    for (std::size_t i = 1; i < healths.size(); ++i) {
        EXPECT_LE(healths[i - 1] - healths[i], 1) << "one point a swing, at step " << i;
        EXPECT_GE(healths[i - 1], healths[i]);
    }
    // It went through every value on its way down: one point per swing.
    for (int h = 1; h <= 5; ++h)
        EXPECT_NE(std::find(healths.begin(), healths.end(), h), healths.end()) << h;

    // Nothing brings it back.
    Json later = Play("scenes/EnemyFight", 900, input);
    EXPECT_EQ(later["enemies"], 0);
}

// The finger lets go a little short of the enemy: the soldier stops some two units off it,
// inside the distance at which it still sees the enemy but out of its sword's reach, while
// the enemy swings at the player. The soldier steps up to it and the fight ends, whoever
// wins; standing off, both swung at the air for as long as the finger stayed up.
TEST(Enemies, ASoldierThatStoppedOutOfReachStepsUpAndTheFightEnds) {
    test::TempDir dir;
    for (int walk : {70, 72}) {
        SCOPED_TRACE(walk);
        const std::string input =
            dir.Write("short" + std::to_string(walk) + ".txt", WalkUp(walk)).string();
        Json started = Play("scenes/EnemyFight", 8 + walk, input);  // just after the stop
        ASSERT_EQ(started["enemies"], 1);
        ASSERT_EQ(SquadState(started, "Soldier"), "Attack");
        EXPECT_GT(Distance(started["squad"][1]["position"], started["enemyList"][0]["position"]),
                  1.8f)
            << "the soldier stopped out of reach";

        Json later = Play("scenes/EnemyFight", 1800, input);  // 30 s on
        const bool enemyGone = later["enemies"] == 0;
        const bool soldierGone = SquadState(later, "Soldier").empty();
        EXPECT_TRUE(enemyGone || soldierGone) << "enemy " << later["enemyList"].dump()
                                              << ", soldier " << SquadState(later, "Soldier");
    }
}

TEST(Enemies, AnEnemyWhoseTargetWalksOffWalksBackAndStandsWithTheMadFace) {
    test::TempDir dir;
    // Up to the enemy and standing there with the finger held (the squad does not stop to
    // fight), then back down the screen for four seconds, away from the enemy's post.
    const std::string input = dir.Write("walkoff.txt",
                                        "5 down 270 700\n6 move 270 500\n86 move 270 700\n"
                                        "120 move 270 900\n360 up 270 900\n")
                                  .string();
    Json fighting = Play("scenes/EnemyFight", 110, input);
    ASSERT_EQ(fighting["enemies"], 1);
    EXPECT_EQ(fighting["enemyList"][0]["state"], "EnemyAttack");
    EXPECT_TRUE(fighting["enemyList"][0]["angry"]);

    Json chasing = Play("scenes/EnemyFight", 200, input);
    ASSERT_EQ(chasing["enemies"], 1);
    EXPECT_GT(Distance(chasing["enemyList"][0]["position"], chasing["enemyList"][0]["spawn"]), 2.0f)
        << "it left its post after the squad";

    Json back = Play("scenes/EnemyFight", 600, input);
    ASSERT_EQ(back["enemies"], 1);
    const Json& enemy = back["enemyList"][0];
    EXPECT_EQ(enemy["state"], "EnemyIdle");
    EXPECT_LE(Distance(enemy["position"], enemy["spawn"]), 1.3f);
    EXPECT_TRUE(enemy["mad"]);
    EXPECT_FALSE(enemy["angry"]);
    EXPECT_EQ(enemy["health"], 6);
}

TEST(Enemies, TheThirdLevelHasAnEnemyAtEachOfItsThreeSpawnPoints) {
    test::TempDir data;
    Play("", 2, "", data.str());  // a new game writes its first save
    {
        auto store = engine::Preferences::Open(data.str());
        Json save = Json::parse(store->GetString("saveKey"));
        save["Level"] = 2;
        save["NodeInt"] = Json::array();
        store->SetString("saveKey", save.dump());
    }
    Json r = Play("", 120, "", data.str());
    ASSERT_EQ(r["enemies"], 3);
    EXPECT_EQ(r["allocationsPerFrame"]["max"], 0)
        << "three enemies at their posts allocate nothing";
    // The spawn zone stands at (-13, 0, 38), beside the row of tiles, with its points 3
    // units apart along X.
    const float xs[] = {-16.0f, -13.0f, -10.0f};
    for (int i = 0; i < 3; ++i) {
        const Json& e = r["enemyList"][i];
        EXPECT_NEAR(e["spawn"][0].get<float>(), xs[i], 1e-4f) << i;
        EXPECT_NEAR(e["spawn"][2].get<float>(), 38.0f, 1e-4f) << i;
        EXPECT_EQ(e["state"], "EnemyIdle");
        EXPECT_EQ(e["health"], 6);
        EXPECT_TRUE(e["mad"]);
    }
}

}  // namespace enemies_test

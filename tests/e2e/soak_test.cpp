// Soak and crash runs of the real binary: random touches for a long while with the game's
// invariants checked every frame; a broken invariant ends the run; and the bot's game
// killed at seeded random frames keeps a save that reads, loses no coin on the way back in,
// and still plays through the third level.
//
// A longer soak, by hand: hamlet --headless --monkey 36000 --seed 7 --data-dir "$(mktemp -d)"
// (about 1.3 million touch events; use the asan build for sanitizer reports).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/storage/preferences.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace soak_test {

using Json = nlohmann::json;

std::uint64_t TouchEvents(const std::string& err) {
    const std::size_t at = err.rfind("monkey: ");
    return at == std::string::npos ? 0 : std::stoull(err.substr(at + 8));
}

TEST(Soak, RandomTouchesBreakNoInvariant) {
    test::TempDir data;
    // 3000 simulated seconds give a little over 100,000 touch events.
    auto r = test::RunHamlet(
        {"--headless", "--monkey", "3000", "--seed", "11", "--data-dir", data.str(), "--report"});
    ASSERT_EQ(r.exitCode, 0) << r.err.substr(r.err.size() > 2000 ? r.err.size() - 2000 : 0);
    EXPECT_GE(TouchEvents(r.err), 100000u);
    const Json report = Json::parse(r.out);
    EXPECT_EQ(report["log"]["errors"], 0);
}

TEST(Soak, ABrokenInvariantEndsTheRunWithAMessage) {
    test::TempDir data;
    ASSERT_EQ(test::RunHamlet({"--headless", "--frames", "2", "--data-dir", data.str()}).exitCode,
              0);
    {
        // A load far above what the squad can carry: every count is in range, so loading
        // keeps the save as it is, and only the carrying rule refuses it.
        constexpr int kWheat = 2;  // the save's number for wheat
        auto store = engine::Preferences::Open(data.str());
        Json save = Json::parse(store->GetString("saveKey"));
        Json& inventory = save["ResourceInventory"];
        auto wheat = std::find_if(inventory.begin(), inventory.end(),
                                  [](const Json& r) { return r["Type"] == kWheat; });
        if (wheat == inventory.end()) {
            inventory.push_back(inventory[0]);
            wheat = inventory.end() - 1;
            (*wheat)["Type"] = kWheat;
        }
        (*wheat)["Count"] = 5000;
        save["CurrentResourceCount"] = 5000;
        store->SetString("saveKey", save.dump());
    }
    auto r =
        test::RunHamlet({"--headless", "--monkey", "60", "--seed", "1", "--data-dir", data.str()});
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_NE(r.err.find("invariant broken at frame 1: carried 5000 is above the capacity"),
              std::string::npos)
        << r.err;
}

// What a payment moves from the coins to a tile or the ship: coins less what is still owed.
// Zero-priced tiles and an unset ship price (a level not started) owe nothing.
std::int64_t CoinsLessOwed(int coins, const std::vector<int>& tiles, int ship) {
    std::int64_t v = coins;
    for (int t : tiles) v -= t;
    return v - (ship > 0 ? ship : 0);
}

// The frames the bot's game is killed at come from a seed: HAMLET_CRASH_SEED, or a fixed
// one. The test prints the seed and the frames, and the same seed kills at the same frames,
// so a failing schedule repeats (HAMLET_CRASH_SEED=S ctest -R Crash). HAMLET_CRASH_FRAMES
// ("2962,3844,...") gives the frames themselves, one round each.
std::uint64_t CrashSeed() {
    const char* given = std::getenv("HAMLET_CRASH_SEED");
    return given && *given ? std::stoull(given) : 2024;
}

std::vector<int> CrashFrames(std::uint64_t seed) {
    std::vector<int> frames;
    if (const char* given = std::getenv("HAMLET_CRASH_FRAMES"); given && *given) {
        std::string list = given;
        for (std::size_t at = 0; at < list.size();) {
            const std::size_t comma = std::min(list.find(',', at), list.size());
            frames.push_back(std::stoi(list.substr(at, comma - at)));
            at = comma + 1;
        }
        return frames;
    }
    std::mt19937_64 random(seed);
    // A kill anywhere from the first frames to a little over a simulated minute in.
    for (int round = 0; round < 20; ++round)
        frames.push_back(std::uniform_int_distribution<int>(1, 5000)(random));
    return frames;
}

TEST(Crash, KilledAtRandomMomentsTheBotsGameKeepsItsCoinsAndFinishesTheThirdLevel) {
    test::TempDir data;
    const std::uint64_t seed = CrashSeed();
    const std::vector<int> frames = CrashFrames(seed);
    const int rounds = static_cast<int>(frames.size());
    std::string schedule = "HAMLET_CRASH_SEED=";
    schedule += std::to_string(seed);
    schedule += ", killed at frames";
    for (int f : frames) {
        schedule += ' ';
        schedule += std::to_string(f);
    }
    std::printf("%s\n", schedule.c_str());
    SCOPED_TRACE(schedule);

    const std::vector<std::string> autoplay{"--headless", "--autoplay", "--until-level",
                                            "3",          "--data-dir", data.str()};
    for (int round = 0; round < rounds; ++round) {
        std::vector<std::string> args = autoplay;
        args.insert(args.end(), {"--seed", std::to_string(round), "--kill-at-frame",
                                 std::to_string(frames[static_cast<std::size_t>(round)])});
        const int code = test::RunHamlet(args).exitCode;
        ASSERT_TRUE(code == -9 || code == 0) << "round " << round << ": exit " << code;

        // The save reads as a record...
        Json save;
        {
            auto store = engine::Preferences::Open(data.str());
            ASSERT_TRUE(store->HasKey("saveKey")) << "round " << round;
            save = Json::parse(store->GetString("saveKey"), nullptr, false);
        }
        ASSERT_TRUE(save.is_object()) << "round " << round;
        // ...and the game placed from it holds the same coins less what it owes.
        auto r =
            test::RunHamlet({"--headless", "--frames", "1", "--report", "--data-dir", data.str()});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const Json report = Json::parse(r.out);
        ASSERT_EQ(report["level"], save["Level"]) << "round " << round;
        const int coinsSaved = save["ResourceInventory"][0]["Count"];
        const int coinsNow = report["inventory"][0]["count"];
        EXPECT_GE(coinsSaved, 0);
        if (!save["NodeInt"].empty() && save["ShipPrice"].get<int>() > 0) {
            std::vector<int> tilesSaved = save["NodeInt"].get<std::vector<int>>(), tilesNow;
            for (const Json& n : report["nodes"]) tilesNow.push_back(n["price"]);
            EXPECT_EQ(CoinsLessOwed(coinsSaved, tilesSaved, save["ShipPrice"]),
                      CoinsLessOwed(coinsNow, tilesNow, report["ship"]["price"]))
                << "round " << round << " save " << save.dump();
        } else {
            EXPECT_EQ(coinsSaved, coinsNow) << "round " << round;
        }
    }
    auto r = test::RunHamlet({"--headless", "--autoplay", "--until-level", "3", "--frames",
                              "216000", "--seed", "1", "--report", "--data-dir", data.str()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const Json report = Json::parse(r.out);
    EXPECT_EQ(report["level"], 3) << "left in " << report["tutorialStageName"] << " with "
                                  << report["inventory"].dump() << ", stages "
                                  << report["stages"].dump();
}

}  // namespace soak_test

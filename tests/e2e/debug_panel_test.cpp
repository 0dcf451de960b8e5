// The testers' panel on the real binary: only with --debug-panel, 100 coins a tap, a skip
// to the next level, and a reset after which the next launch is a new game.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/storage/preferences.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace debug_panel_test {

using Json = nlohmann::json;

// The panel's buttons at the left edge of the headless 540 x 960 screen.
constexpr const char* kCoinsTap = "20 down 50 415\n22 up 50 415\n";
// The three taps share their frames and x and differ only in height, 65 pixels apart: 415, 480 and
// 545.
constexpr const char* kResetTap = "20 down 50 480\n22 up 50 480\n";
constexpr const char* kSkipTap = "20 down 50 545\n22 up 50 545\n";

// Runs the binary once and returns its parsed report. Calls that share a data directory continue
// from the same save, which is how the tests chain launches.
Json Play(const test::TempDir& data, int frames, const std::string& input, bool panel) {
    std::vector<std::string> args{"--headless", "--frames",   std::to_string(frames),
                                  "--report",   "--data-dir", data.str()};
    if (!input.empty()) {
        args.push_back("--input");
        args.push_back(data.Write("input.txt", input).string());
    }
    if (panel) args.push_back("--debug-panel");
    auto r = test::RunHamlet(args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return Json::parse(r.out);
}

// Relies on coins being the first entry of the reported inventory.
int Coins(const Json& report) {
    return report["inventory"][0]["count"];
}

// rfind with position 0 can match only at the start, so this tests for a path prefix.
bool PanelLabels(const Json& report) {
    for (auto& [path, text] : report["labels"].items())
        if (path.rfind("DebugCanvas/", 0) == 0) return true;
    return false;
}

TEST(DebugPanel, HiddenWithoutTheFlagAndAHundredCoinsATapWithIt) {
#ifdef NDEBUG  // a debug build always shows the panel
    // A separate directory keeps this run's save away from the run with the panel.
    test::TempDir plain;
    Json without = Play(plain, 40, kCoinsTap, false);
    EXPECT_FALSE(PanelLabels(without));
    EXPECT_EQ(Coins(without), 0);
#endif

    test::TempDir data;
    Json with = Play(data, 40, kCoinsTap, true);
    EXPECT_TRUE(PanelLabels(with));
    EXPECT_EQ(Coins(with), 100);
    EXPECT_EQ(with["labels"]["UI/GameScreen/Panel/ResourcePanel/ResourceBar/Count"], "100")
        << "the coin bar shows: " << with["labels"].dump();
    // This launch has no panel and no touches, so the 100 coins can come only from the save.
    Json again = Play(data, 5, "", false);
    EXPECT_EQ(Coins(again), 100) << "the coins were saved";
}

TEST(DebugPanel, ResetWipesTheSaveAndQuitsSoTheNextLaunchIsANewGame) {
    test::TempDir data;
    // Earns 100 coins first, so the zero checked at the end shows that the reset removed them.
    Play(data, 40, kCoinsTap, true);
    Json reset = Play(data, 200, kResetTap, true);
    // 200 frames were asked for and the finger lifts at frame 22, so a count below 30 means the
    // game ended itself.
    EXPECT_LT(reset["frames"].get<int>(), 30) << "the game quit right after the tap";
    {
        // The inner scope releases the store before the next launch opens the same directory.
        auto store = engine::Preferences::Open(data.str());
        EXPECT_FALSE(store->HasKey("saveKey"));
    }
    Json fresh = Play(data, 5, "", false);
    EXPECT_EQ(fresh["level"], 0);
    EXPECT_EQ(Coins(fresh), 0);
    EXPECT_EQ(fresh["tutorialStageName"], "SellWheatForFarmer");
}

TEST(DebugPanel, SkipLoadsTheNextLevelAndKeepsThePlayersProgress) {
    test::TempDir data;
    // The coins earned here must survive the skip in the next run.
    Play(data, 40, kCoinsTap, true);
    Json skipped = Play(data, 60, kSkipTap, true);
    // A new game starts at level 0, so one tap on skip gives 1.
    EXPECT_EQ(skipped["level"], 1);
    EXPECT_TRUE(skipped["buildings"].contains("WoodcutterHouse")) << skipped["buildings"].dump();
    EXPECT_EQ(Coins(skipped), 100);
}

}  // namespace debug_panel_test

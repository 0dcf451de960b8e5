// The whole course played by the bot on the real binary: from a new game (several seeds)
// and from a save left in the middle of a lesson, it follows the tutorial's stages of the
// first three levels in order and finishes each level within a bound of simulated time.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/storage/preferences.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace autoplay_test {

using Json = nlohmann::json;
using Names = std::vector<std::string>;

// [simulated minutes] the longest a level may take the bot, far above its pace: it takes
// about 3, 4½ and 4 (docs/pacing.md), a player somewhat longer.
constexpr double kLevelMinutes = 20.0;
constexpr int kFramesPerMinute = 60 * 60;

Json Autoplay(const test::TempDir& data, int untilLevel, int frames, int seed) {
    auto r =
        test::RunHamlet({"--headless", "--autoplay", "--until-level", std::to_string(untilLevel),
                         "--frames", std::to_string(frames), "--seed", std::to_string(seed),
                         "--report", "--data-dir", data.str()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    Json report = Json::parse(r.out);
    EXPECT_EQ(report["log"]["errors"], 0) << r.err;
    return report;
}

// The stages entered on `level`, each once however often it was seen in a row; the stage
// carried over from the level before (until its lesson starts) is left out.
Names CourseOn(const Json& report, int level) {
    Names names;
    for (const Json& e : report["stages"]) {
        if (e["level"] != level) continue;
        const std::string stage = e["stage"];
        if (names.empty() && level > 0 && (stage == "Wait" || stage == "GotoShip") &&
            e != report["stages"].back())
            continue;
        if (names.empty() || names.back() != stage) names.push_back(stage);
    }
    return names;
}

// The tutorial's course of each of the first three levels, then the ship.
const std::vector<Names>& Courses(int level) {
    static const std::vector<std::vector<Names>> courses = {
        {{"SellWheatForFarmer", "UpgradeFarmerHouse", "OpenNewGround", "SellWheatForCarrier",
          "UpgradeCarrierHouse", "SellWheatForMain", "UpgradeMainHouse", "Wait", "GotoShip",
          "Wait"}},
        {{"SellWheatForWoodCutter", "UpgradeWoodCutterHouse", "GoToMainHouseForWoodCutter",
          "HireWoodCutter", "HarvestStone", "Wait", "GotoShip", "Wait"},
         {"SellWheatForWoodCutter", "UpgradeWoodCutterHouse", "HarvestStone", "Wait", "GotoShip",
          "Wait"}},
        {{"SellWheatForSoldiers", "UpgradeSoldierHouse", "GoToMainHouseForSoldier", "HireSoldier",
          "AttackEnemy", "Wait", "GotoShip", "Wait"},
         {"SellWheatForSoldiers", "UpgradeSoldierHouse", "AttackEnemy", "Wait", "GotoShip",
          "Wait"}},
    };
    return courses[static_cast<std::size_t>(level)];
}

// `names` is a course of `level` from its start, or (`fromMiddle`) from any of its stages on.
bool FollowsCourse(const Names& names, int level, bool fromMiddle) {
    for (const Names& course : Courses(level)) {
        for (std::size_t start = 0; start < (fromMiddle ? course.size() : 1); ++start)
            if (Names(course.begin() + static_cast<std::ptrdiff_t>(start), course.end()) == names)
                return true;
    }
    return false;
}

std::string Join(const Names& names) {
    std::string s;
    for (const std::string& n : names) s += n + " ";
    return s;
}

void ExpectLevelsWithinBound(const Json& report, int fromLevel, int toLevel) {
    for (const Json& span : report["levels"]) {
        const int level = span["level"];
        if (level < fromLevel || level >= toLevel) continue;
        ASSERT_FALSE(span["end"].is_null()) << "level " << level << " never ended";
        const double minutes = (span["end"].get<double>() - span["start"].get<double>()) / 60.0;
        EXPECT_LE(minutes, kLevelMinutes) << "level " << level;
        std::printf("level %d: %.1f simulated minutes\n", level, minutes);
    }
}

class WholeCourse : public testing::TestWithParam<int> {};

TEST_P(WholeCourse, TheBotFollowsTheTutorialThroughTheFirstThreeLevels) {
    test::TempDir data;
    const Json report =
        Autoplay(data, 3, static_cast<int>(3 * kLevelMinutes * kFramesPerMinute), GetParam());
    EXPECT_EQ(report["level"], 3) << report["stages"].dump();
    for (int level = 0; level < 3; ++level) {
        const Names names = CourseOn(report, level);
        EXPECT_TRUE(FollowsCourse(names, level, false)) << "level " << level << ": " << Join(names);
    }
    ExpectLevelsWithinBound(report, 0, 3);
}

INSTANTIATE_TEST_SUITE_P(Seeds, WholeCourse, testing::Values(1, 2, 3, 4, 5, 6),
                         [](const auto& info) { return "Seed" + std::to_string(info.param); });

// A game left in the middle of a lesson (the run stops there), then played on from its save:
// the course goes on from the stage it was left in (or the one before, for a stage inside a
// panel) and the level still ends.
struct MiddleCase {
    const char* name;
    int level;  // the level of the lesson
    int frame;  // [frames into that level's run] where the first run stops
};

class FromTheMiddle : public testing::TestWithParam<MiddleCase> {};

TEST_P(FromTheMiddle, TheBotPlaysOnFromASaveLeftInALesson) {
    const MiddleCase& c = GetParam();
    test::TempDir data;
    if (c.level > 0)
        Autoplay(data, c.level, 3 * static_cast<int>(kLevelMinutes) * kFramesPerMinute, 1);
    const Json left = Autoplay(data, c.level + 1, c.frame, 1);
    ASSERT_EQ(left["level"], c.level);
    const std::string leftIn = left["tutorialStageName"];
    ASSERT_NE(leftIn, "Wait") << "the first run should stop inside a lesson";
    ASSERT_NE(leftIn, "GotoShip");

    const Json report =
        Autoplay(data, c.level + 1, static_cast<int>(kLevelMinutes) * kFramesPerMinute, 1);
    EXPECT_EQ(report["level"], c.level + 1);
    Names names = CourseOn(report, c.level);
    EXPECT_TRUE(FollowsCourse(names, c.level, true)) << "left in " << leftIn << ": " << Join(names);
}

INSTANTIATE_TEST_SUITE_P(Lessons, FromTheMiddle,
                         testing::Values(MiddleCase{"FirstLevelEarningForTheFarmerHouse", 0, 300},
                                         MiddleCase{"FirstLevelOpeningNewGround", 0, 1200},
                                         MiddleCase{"FirstLevelEarningForTheCarrierHouse", 0, 1900},
                                         MiddleCase{"FirstLevelEarningForTheMainHouse", 0, 2150},
                                         MiddleCase{"SecondLevelEarningForTheWoodcutterHouse", 1,
                                                    300},
                                         MiddleCase{"SecondLevelGoingToHireAWoodcutter", 1, 1200},
                                         MiddleCase{"ThirdLevelEarningForTheSoldierHouse", 2, 150},
                                         MiddleCase{"ThirdLevelGoingToHireASoldier", 2, 450}),
                         [](const auto& info) { return std::string(info.param.name); });

// A save where the main-house lesson ends with the hand on a hire the carrier house refuses:
// the farmer and the carrier already hired with three squad places, the coins for one
// main-house upgrade. After the upgrade the hand moves to the carrier's hire button (a place
// is free), whose tap does nothing: the bot leaves the house rather than tap on for ever,
// and the lesson ends.
TEST(AutoplayUnstuck, AHireTheHouseRefusesUnderTheHandIsLeftAndTheLessonEnds) {
    test::TempDir data;
    ASSERT_EQ(test::RunHamlet({"--headless", "--frames", "2", "--data-dir", data.str()}).exitCode,
              0);
    {
        constexpr int kSellWheatForMain = 5, kFarmer = 1, kCarrier = 2;  // the save's numbers
        constexpr int kFarmerHouse = 1, kCarrierHouse = 4, kCoin = 4;    // likewise
        auto store = engine::Preferences::Open(data.str());
        Json save = Json::parse(store->GetString("saveKey"));
        save["tutorialStage"] = kSellWheatForMain;
        save["SquadCapacity"] = 3;
        save["HiredWorkers"] = Json::array({kFarmer, kCarrier});
        for (Json& house : save["UpgradeData"])
            if (house["Type"] == kFarmerHouse || house["Type"] == kCarrierHouse)
                house["UpgradeLevel"] = 1;
        for (Json& kind : save["ResourceInventory"])
            if (kind["Type"] == kCoin) kind["Count"] = 35;  // the main house's price at 3 places
        store->SetString("saveKey", save.dump());
    }
    const Json report = Autoplay(data, 1, 3600, 1);
    Names stages;
    for (const Json& e : report["stages"]) stages.push_back(e["stage"]);
    EXPECT_EQ(report["squadCapacity"], 4) << "the upgrade was bought";
    EXPECT_EQ(stages, (Names{"SellWheatForMain", "UpgradeMainHouse", "Wait"})) << Join(stages);
    const Names panels = report["panels"].get<Names>();
    EXPECT_EQ(std::count(panels.begin(), panels.end(), "HousePanel"), 0) << report["panels"];
}

// The save a game killed inside the main house leaves between buying the squad place and
// hiring the carrier into it (found killing the bot's first level at frame 5920): the lesson
// was in the main house, the place is bought, two coins are left and the carrier is still
// to hire. Played on, the way leads back into the main house for the hire, which costs
// nothing, not out to earn the next place's 35 coins, more than a load of wheat brings.
TEST(AutoplayUnstuck, KilledAfterBuyingThePlaceTheLessonGoesOnToTheHire) {
    test::TempDir data;
    ASSERT_EQ(test::RunHamlet({"--headless", "--frames", "2", "--data-dir", data.str()}).exitCode,
              0);
    {
        constexpr int kUpgradeMainHouse = 6, kFarmer = 1;              // the save's numbers
        constexpr int kFarmerHouse = 1, kCarrierHouse = 4, kCoin = 4;  // likewise
        auto store = engine::Preferences::Open(data.str());
        Json save = Json::parse(store->GetString("saveKey"));
        save["tutorialStage"] = kUpgradeMainHouse;
        save["SquadCapacity"] = 3;
        save["HiredWorkers"] = Json::array({kFarmer});
        for (Json& house : save["UpgradeData"])
            if (house["Type"] == kFarmerHouse || house["Type"] == kCarrierHouse)
                house["UpgradeLevel"] = 1;
        for (Json& kind : save["ResourceInventory"])
            if (kind["Type"] == kCoin) kind["Count"] = 2;
        store->SetString("saveKey", save.dump());
    }
    const Json report =
        Autoplay(data, 1, static_cast<int>(kLevelMinutes) * kFramesPerMinute, 1);
    EXPECT_EQ(report["level"], 1) << report["stages"].dump();
    Names stages;
    for (const Json& e : report["stages"]) stages.push_back(e["stage"]);
    ASSERT_GE(stages.size(), 3u) << Join(stages);
    EXPECT_EQ(Names(stages.begin(), stages.begin() + 3),
              (Names{"SellWheatForMain", "UpgradeMainHouse", "Wait"}))
        << Join(stages);
}

}  // namespace autoplay_test

namespace autoplay_test {

// The bot and the monkey make their own touches: a command line that also gives touches, or
// a level that is not a number, is refused with the usage.
TEST(AutoplayCommandLine, ConflictingOrBadFlagsAreRefused) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    const Case cases[] = {
        {{"--autoplay", "--input", "touches.txt"}, "--autoplay plays by itself"},
        {{"--monkey", "10", "--autoplay"}, "--monkey makes its own touches"},
        {{"--until-level", "three"}, "--until-level takes a whole number"},
        {{"--monkey"}, "--monkey needs a value"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"--headless"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        auto r = test::RunHamlet(args);
        EXPECT_EQ(r.exitCode, 2) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

}  // namespace autoplay_test

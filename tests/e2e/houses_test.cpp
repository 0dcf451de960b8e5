// Houses, hiring, the main house and the ship, played through the real binary, headless,
// with scripted touches: the player walks into a building, the report says where its
// panel's buttons are, and a tap at a button's centre presses it. Every run of the same
// script on the same save plays the same game, so a first run (on a copy of the save) finds
// the buttons and a second one presses them.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <random>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/storage/preferences.h"
#include "support/process.h"
#include "support/temp_dir.h"
#include "support/touches.h"

namespace houses_test {

using Json = nlohmann::json;

// Touches: the joystick and taps on buttons (see support/touches.h).
using Script = test::Touches;

// Runs the binary for `frames` frames on the store in `data` and returns its parsed report. The
// run writes back into that store, so a later Play on the same directory carries on from what this
// one left. A failed exit code is only recorded; if the output is then not JSON, the parse throws
// and ends the test there.
Json Play(const test::TempDir& data, int frames, const Script* script = nullptr) {
    std::vector<std::string> args{"--headless", "--frames",   std::to_string(frames),
                                  "--report",   "--data-dir", data.str()};
    if (script) {
        args.push_back("--input");
        // The script lies in the data directory beside the store. Its name does not begin with
        // "prefs", so CopyStore passes it over.
        args.push_back(data.Write("touches.txt", script->text()).string());
    }
    auto r = test::RunHamlet(args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    Json report = Json::parse(r.out);
    // Checked in every run, so a logged error fails whichever test caused it without that test
    // having to look.
    EXPECT_EQ(report["log"]["errors"], 0) << r.err;
    return report;
}

// Copies the store of `data` into `copy`.
void CopyStore(const test::TempDir& data, const test::TempDir& copy) {
    // rfind with position 0 can match only at the start of the name, so this is a starts-with
    // test. std::filesystem::copy refuses to overwrite an existing file, so `copy` must not hold a
    // store yet.
    for (const auto& file : std::filesystem::directory_iterator(data.path()))
        if (file.path().filename().string().rfind("prefs", 0) == 0)
            std::filesystem::copy(file.path(), copy.path() / file.path().filename());
}

// The same run on a copy of the save: the save itself stays as it was.
Json Probe(const test::TempDir& data, int frames, const Script& script) {
    // Since `data` does not change, probes do not build on each other. A script must hold the
    // whole way from the start of the run, which is why the tests keep appending to one script and
    // replay it from its first frame.
    test::TempDir copy;
    CopyStore(data, copy);
    return Play(copy, frames, &script);
}

// A new game's first save, changed by `edit`; returns the report of that first run.
Json Seed(const test::TempDir& data, const std::function<void(Json&)>& edit) {
    // The run is over before the store is opened, so the game cannot write over the edit. The
    // returned report is older than the edit: positions and doors in it are good for planning a
    // walk, but its coins and prices are not the seeded ones.
    Json first = Play(data, 2);
    auto store = engine::Preferences::Open(data.str());
    Json save = Json::parse(store->GetString("saveKey"));
    edit(save);
    store->SetString("saveKey", save.dump());
    return first;
}

// Reads what a run left on disk, as opposed to what its report says. Types in here are numbers,
// where the report has names.
Json Saved(const test::TempDir& data) {
    auto store = engine::Preferences::Open(data.str());
    return Json::parse(store->GetString("saveKey"));
}

// In the save text: enumerations are numbers.
constexpr int kCoin = 4;
// Changes an existing coin entry and adds none, so it relies on the first save already listing
// coins.
void SetCoins(Json& save, int coins) {
    for (auto& item : save["ResourceInventory"])
        if (item["Type"] == kCoin) item["Count"] = coins;
}
// A new game's first save is written before the houses are listed: the entry may be new.
void SetHouse(Json& save, int buildingType, int level) {
    // Returning at the first match keeps one entry per building: seeding the same house twice
    // changes its level, and only a type not found is appended.
    for (auto& entry : save["UpgradeData"])
        if (entry["Type"] == buildingType) {
            entry["UpgradeLevel"] = level;
            return;
        }
    save["UpgradeData"].push_back({{"Type", buildingType}, {"UpgradeLevel", level}});
}
// Two separate numberings. A farmer and his house are both 1, but a carrier is 2 as a worker and 4
// as a house, so swapping the two lists goes unnoticed for farmers and breaks for carriers.
constexpr int kFarmerHouse = 1, kCarrierHouse = 4;  // BuildingType
constexpr int kFarmer = 1, kCarrier = 2;            // CharacterType

// Gives -1 when the report has no coin entry, so that a check for 0 coins cannot pass merely
// because the entry is absent.
int Coins(const Json& report) {
    for (const auto& item : report["inventory"])
        if (item["type"] == "Coin") return item["count"];
    return -1;
}

// Keeps the ground plane only: index 1, the height, is dropped, and `second` is therefore z.
std::pair<float, float> XZ(const Json& position) {
    return {position[0].get<float>(), position[2].get<float>()};
}

// Across to the second tile's column, up onto it, and a stop there.
Script WalkOntoTheSecondTile(const Json& start) {
    // The sideways leg takes its sign from the comparison and its length from the absolute
    // difference: from x 0 to a tile at x -4 it walks direction -1 for 4. The forward leg has no
    // such guard, so the tile must lie more than 4 ahead of the start; the walk stops 4 short of
    // the tile's reported position.
    const auto from = XZ(start["player"]["position"]);
    const auto tile = XZ(start["nodes"][1]["position"]);
    Script walk;
    walk.Walk(tile.first < from.first ? -1.0f : 1.0f, 0, std::abs(tile.first - from.first))
        .Walk(0, 1, tile.second - 4.0f - from.second)
        .Release()
        .Wait(30);
    return walk;
}
using test::DoorOf;

std::pair<int, int> Centre(const Json& report, const std::string& path) {
    const Json& button = report["buttons"][path];
    EXPECT_TRUE(button.is_object()) << "no button " << path << " in " << report["buttons"].dump();
    if (!button.is_object()) return {-1, -1};
    const auto& r = button["rect"];
    // The rect is x, y, width, height. A rect of 100, 600, 60, 41 gives 130 and 620.5, which
    // lround takes to 621.
    return {static_cast<int>(std::lround(r[0].get<float>() + r[2].get<float>() / 2)),
            static_cast<int>(std::lround(r[1].get<float>() + r[3].get<float>() / 2))};
}

std::string Label(const Json& report, const std::string& path) {
    // A const document's [] must not be asked for a key it lacks (a closed panel's label).
    const auto labels = report.find("labels");
    if (labels != report.end() && labels->is_object()) {
        const auto label = labels->find(path);
        if (label != labels->end() && label->is_string()) return label->get<std::string>();
    }
    // A missing label comes back as text that names its path instead of failing here. A comparison
    // then prints which label was absent, and a test can expect this very text to show that a
    // panel is closed.
    return "<no label " + path + ">";
}

bool HasPanel(const Json& report, const std::string& name) {
    for (const auto& p : report["panels"])
        if (p == name) return true;
    return false;
}

// The report's squad counts the player too (its size is 1 with nobody hired), so workers have to
// be picked out by type.
std::vector<Json> Members(const Json& report, const std::string& type) {
    std::vector<Json> out;
    for (const auto& m : report["squad"])
        if (m["type"] == type) out.push_back(m);
    return out;
}

// Measured along the ground, x and z only; a difference in height does not count.
float Distance(const Json& a, const Json& b) {
    return std::hypot(a[0].get<float>() - b[0].get<float>(), a[2].get<float>() - b[2].get<float>());
}

const std::string kUpgradePanel = "UI/GameScreen/Panel/UpgradePanel/";
const std::string kHousePanel = "UI/GameScreen/Panel/HousePanel/";

TEST(Houses, UpgradingTheFarmerHouseHiresAFarmerWhoFollowsThePlayer) {
    test::TempDir data;
    // Ten coins are exactly the price of the first level, so the purchase must leave 0.
    Json start = Seed(data, [](Json& save) { SetCoins(save, 10); });
    const auto from = XZ(start["player"]["position"]);
    Script walk;
    walk.WalkTo(from, DoorOf(start, "FarmerHouse")).Release().Wait(20);

    Json open = Probe(data, walk.frame(), walk);
    ASSERT_TRUE(HasPanel(open, "UpgradePanel")) << open["panels"].dump();
    EXPECT_EQ(Label(open, kUpgradePanel + "BuildingName"), "FARMER HOUSE");
    EXPECT_EQ(Label(open, kUpgradePanel + "LevelText"), "LVL 0");
    EXPECT_EQ(Label(open, kUpgradePanel + "ProgressText"), "0/10");
    EXPECT_EQ(Label(open, kUpgradePanel + "UpgradeWorkerHouseButton/CostText"), "10");

    // The button's position holds only for the frame the probe ended on. Steps may be appended
    // after it, but changing an earlier step means probing again.
    walk.Tap(Centre(open, kUpgradePanel + "UpgradeWorkerHouseButton")).Wait(10);
    Json upgraded = Play(data, walk.frame(), &walk);
    EXPECT_EQ(upgraded["houses"]["FarmerHouse"], 1);
    EXPECT_EQ(Coins(upgraded), 0);
    EXPECT_EQ(upgraded["hiredWorkers"], Json::array({"Farmer"}));
    EXPECT_EQ(Label(upgraded, kUpgradePanel + "LevelText"), "LVL 1");
    EXPECT_EQ(Label(upgraded, kUpgradePanel + "UpgradeWorkerHouseButton/CostText"), "15");
    auto farmers = Members(upgraded, "Farmer");
    ASSERT_EQ(farmers.size(), 1u);
    const Json house = upgraded["buildings"]["FarmerHouse"];
    EXPECT_LT(Distance(farmers[0]["position"], house), 6.0f) << "placed next to the house";
    ASSERT_EQ(Label(upgraded, "UI/GameScreen/Panel/WorkerButtonHolder/WorkerIcon/Name"), "Farmer");

    // The player walks off to the left; the farmer follows.
    Script away = walk;
    away.Walk(-1, 0, 14.0f).Release().Wait(180);
    // This run begins from the save the previous one wrote: the farmer is already hired and no
    // coins are left. The script repeats the tap on the upgrade button, which now asks for 15, so
    // there must still be one farmer at the end.
    Json later = Play(data, away.frame(), &away);
    farmers = Members(later, "Farmer");
    ASSERT_EQ(farmers.size(), 1u);
    EXPECT_GT(Distance(farmers[0]["position"], house), 8.0f) << "left the house";
    EXPECT_LT(Distance(farmers[0]["position"], later["player"]["position"]), 5.0f)
        << "keeps up with the player";
}

TEST(Houses, WithAFullSquadTheUpgradeHiresNoneAndTheHireButtonReadsZeroOfOne) {
    test::TempDir data;
    // The carrier fills the group of one before the farmer house is bought, so the upgrade can
    // raise the house's level and take the coins but has no place for a new farmer.
    Json start = Seed(data, [](Json& save) {
        SetCoins(save, 10);
        SetHouse(save, kCarrierHouse, 1);
        save["HiredWorkers"] = Json::array({kCarrier});  // the one worker place is taken
    });
    Json first = Play(data, 2);
    ASSERT_EQ(Members(first, "Carrier").size(), 1u) << "the saved carrier is placed again";

    const auto from = XZ(start["player"]["position"]);
    const auto farmerDoor = DoorOf(start, "FarmerHouse");
    Script walk;
    walk.WalkTo(from, farmerDoor).Release().Wait(20);
    Json open = Probe(data, walk.frame(), walk);
    walk.Tap(Centre(open, kUpgradePanel + "UpgradeWorkerHouseButton")).Wait(10);
    walk.Tap(Centre(open, kUpgradePanel + "ExitButton")).Wait(10);
    // Still a probe: the real save keeps its 10 coins and unbuilt farmer house, so the final Play
    // below can make the whole purchase again on its way to the main house.
    Json upgraded = Probe(data, walk.frame(), walk);
    EXPECT_EQ(upgraded["houses"]["FarmerHouse"], 1);
    EXPECT_EQ(Coins(upgraded), 0);
    EXPECT_TRUE(Members(upgraded, "Farmer").empty());
    EXPECT_EQ(upgraded["hiredWorkers"], Json::array({"Carrier"}));
    EXPECT_FALSE(HasPanel(upgraded, "UpgradePanel")) << "the exit button closed it";

    // Then into the main house: the farmer button shows none hired of one allowed.
    const auto mainDoor = DoorOf(start, "MainHouse");
    // The script left the player at the farmer house, so this leg starts from that door and not
    // from the starting position.
    walk.WalkTo(farmerDoor, mainDoor).Release().Wait(20);
    Json main = Play(data, walk.frame(), &walk);
    ASSERT_TRUE(HasPanel(main, "HousePanel")) << main["player"].dump();
    EXPECT_EQ(main["buttons"][kHousePanel + "HireFarmerButton"]["text"], "0/1");
    EXPECT_EQ(Label(main, kHousePanel + "HireCarrierButton/Count"), "1/1");
    EXPECT_EQ(Label(main, kHousePanel + "GroupText"), "GROUP 1/1");
}

TEST(Houses, TheMainHouseSellsASquadPlaceHiresFromItsPanelAndAnIconDismisses) {
    test::TempDir data;
    // The farmer house is at level 1 with nobody hired, which allows one farmer; the 20 coins are
    // the price of one squad place.
    Json start = Seed(data, [](Json& save) {
        SetCoins(save, 20);
        SetHouse(save, kFarmerHouse, 1);
    });
    Script walk;
    walk.WalkTo(XZ(start["player"]["position"]), DoorOf(start, "MainHouse")).Release().Wait(20);
    Json open = Probe(data, walk.frame(), walk);
    ASSERT_TRUE(HasPanel(open, "HousePanel")) << open["player"].dump();
    EXPECT_EQ(Label(open, kHousePanel + "GroupText"), "GROUP 0/1");
    EXPECT_EQ(open["buttons"][kHousePanel + "MainUpgradeButton"]["text"], "20");

    walk.Tap(Centre(open, kHousePanel + "MainUpgradeButton")).Wait(10);
    Json bought = Probe(data, walk.frame(), walk);
    EXPECT_EQ(Coins(bought), 0);
    // The capacity includes the player while the GROUP label does not: a capacity of 3 reads as
    // 0/2.
    EXPECT_EQ(bought["squadCapacity"], 3);
    EXPECT_EQ(Label(bought, kHousePanel + "GroupText"), "GROUP 0/2");
    EXPECT_EQ(Label(bought, kHousePanel + "MainUpgradeButton/Price"), "35");
    EXPECT_EQ(bought["squad"].size(), 1u) << "a place hires nobody";

    walk.Tap(Centre(bought, kHousePanel + "HireFarmerButton")).Wait(10);
    Json hired = Probe(data, walk.frame(), walk);
    ASSERT_EQ(Members(hired, "Farmer").size(), 1u);
    EXPECT_EQ(hired["hiredWorkers"], Json::array({"Farmer"}));
    EXPECT_EQ(Label(hired, kHousePanel + "HireFarmerButton/Count"), "1/1");
    EXPECT_EQ(Label(hired, kHousePanel + "GroupText"), "GROUP 1/2");
    // A second press at the limit hires nobody.
    Script again = walk;
    // The extra press goes on a copy of the script, so the steps that follow on `walk` do not
    // contain it.
    again.Tap(Centre(bought, kHousePanel + "HireFarmerButton")).Wait(10);
    EXPECT_EQ(Members(Probe(data, again.frame(), again), "Farmer").size(), 1u);

    // The panel covers part of the roster: closed first, while the player still stands in
    // the house, then the farmer's icon.
    const std::string icon = "UI/GameScreen/Panel/WorkerButtonHolder/WorkerIcon";
    EXPECT_EQ(hired["buttons"][icon]["text"], "Farmer");
    walk.Tap(Centre(hired, kHousePanel + "MainExitButton")).Wait(10);
    // Both positions come from the report taken while the panel was open. The order matters: the
    // exit tap has to come before the icon's.
    walk.Tap(Centre(hired, icon)).Wait(10);
    // The first scripted run on `data` itself. Everything before it was probed on copies, so the
    // checks of the save and of the restart below see this run's result.
    Json dismissed = Play(data, walk.frame(), &walk);
    EXPECT_TRUE(Members(dismissed, "Farmer").empty());
    EXPECT_TRUE(dismissed["hiredWorkers"].empty());
    EXPECT_FALSE(dismissed["buttons"].contains(icon));
    EXPECT_FALSE(HasPanel(dismissed, "HousePanel"));
    EXPECT_TRUE(Saved(data)["HiredWorkers"].empty()) << "gone from the save";
    EXPECT_EQ(Play(data, 2)["squad"].size(), 1u) << "and not placed again";
}

TEST(Houses, TenWorkersPlacedFromTheSaveAtTheirHousesKeepUpWithThePlayer) {
    test::TempDir data;
    Json start = Seed(data, [](Json& save) {
        SetHouse(save, kFarmerHouse, 5);
        SetHouse(save, kCarrierHouse, 5);
        save["SquadCapacity"] = 11;
        // Emptied first so that the list holds just the ten pushed below, farmers and carriers in
        // turn. Ten workers and the player make the capacity of 11.
        save["HiredWorkers"] = Json::array();
        for (int i = 0; i < 5; ++i) {
            save["HiredWorkers"].push_back(kFarmer);
            save["HiredWorkers"].push_back(kCarrier);
        }
    });
    Json placed = Play(data, 2);
    ASSERT_EQ(placed["squad"].size(), 11u);
    EXPECT_EQ(Label(placed, "UI/GameScreen/Panel/HousePanel/GroupText"),
              "<no label UI/GameScreen/Panel/HousePanel/GroupText>")
        << "the main-house panel is closed";
    int icons = 0;
    for (const auto& [path, button] : placed["buttons"].items())
        if (path.find("WorkerButtonHolder/WorkerIcon") != std::string::npos) ++icons;
    EXPECT_EQ(icons, 10);

    Script walk;
    walk.Walk(0, -1, 8.0f).Release().Wait(240);
    Json later = Play(data, walk.frame(), &walk);
    ASSERT_EQ(later["squad"].size(), 11u);
    const Json& hero = later["player"]["position"];
    // Without this the loop below could pass with everybody still standing at the start. The loop
    // also meets the player's own entry, which is trivially close.
    EXPECT_GT(Distance(hero, start["player"]["position"]), 7.0f) << "the player walked";
    for (const auto& member : later["squad"])
        EXPECT_LT(Distance(member["position"], hero), 6.0f) << member.dump();
    EXPECT_EQ(later["hiredWorkers"].size(), 10u);
}

// Every tile but the second of the first row open; that one wants one coin.
void LastTileLeft(Json& save, int coins) {
    SetCoins(save, coins);
    // A price of 0 is an open tile. The loop clears index 1 as well, so the one locked tile must
    // be set after it.
    for (auto& price : save["NodeInt"]) price = 0;
    save["NodeInt"][1] = 1;
}

// The first frame count (in [lo, hi]) whose report passes `test`.
int FirstFrame(int lo, int hi, const std::function<bool(int)>& test) {
    // A binary search, so `test` must stay true once it has become true. With 1 to 8 and a change
    // at 5 it tries 4 (false), 6 (true), 5 (true) and returns 5. `hi` itself is never tried:
    // getting it back means no earlier frame passed, which callers check with ASSERT_LT. Each try
    // is a complete run of the game.
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (test(mid)) {
            hi = mid;
        } else {
            lo = mid + 1;
        }
    }
    return lo;
}

TEST(Ship, TheShipAppearsTheFrameAfterTheLastTileIsPaid) {
    test::TempDir data;
    Json start = Seed(data, [](Json& save) { LastTileLeft(save, 5); });
    Json first = Play(data, 2);
    EXPECT_FALSE(first["ship"]["active"]) << "one tile is still locked";
    Script walk = WalkOntoTheSecondTile(start);
    const int paid = FirstFrame(1, walk.frame(), [&](int frames) {
        return Probe(data, frames, walk)["nodes"][1]["price"] == 0;
    });
    ASSERT_LT(paid, walk.frame()) << "the tile was never paid";
    // Only the runs one frame shorter and one frame longer than `paid` are looked at; the frame of
    // the payment itself is left open.
    Json before = Probe(data, paid - 1, walk);
    EXPECT_FALSE(before["ship"]["active"]);
    Json next = Probe(data, paid + 1, walk);
    EXPECT_TRUE(next["ship"]["active"]);
    EXPECT_EQ(Coins(next), 4);
}

// Every tile open, the ship's price and the coins as given.
void ShipWaiting(Json& save, int coins, int price) {
    // Unlike LastTileLeft this leaves no tile locked, so the ship is active from the first run on.
    SetCoins(save, coins);
    for (auto& p : save["NodeInt"]) p = 0;
    save["ShipPrice"] = price;
}

Script WalkToTheShip(const Json& start) {
    const auto from = XZ(start["player"]["position"]);
    const auto ship = XZ(start["ship"]["position"]);
    Script walk;
    // Straight ahead only: the sideways offset is not corrected, and the walk ends 3 short of the
    // ship's position. No Release is added here; callers append the Wait that gives the payment
    // its frames.
    walk.Walk(0, 1, ship.second - 3.0f - from.second);
    return walk;
}

TEST(Ship, OneStepAtTheShipTakesThreeOfThirtyCoins) {
    test::TempDir data;
    Json start = Seed(data, [](Json& save) { ShipWaiting(save, 30, 100); });
    ASSERT_TRUE(Play(data, 2)["ship"]["active"]);
    Script walk = WalkToTheShip(start);
    walk.Wait(60);
    // Having fewer than 30 coins stays true once paying has begun, as FirstFrame needs. The run of
    // that length therefore shows exactly one step: 30 to 27 coins, and the price from 100 to 97.
    const int first = FirstFrame(1, walk.frame(),
                                 [&](int frames) { return Coins(Probe(data, frames, walk)) < 30; });
    ASSERT_LT(first, walk.frame()) << "the squad never reached the ship";
    Json step = Probe(data, first, walk);
    EXPECT_EQ(Coins(step), 27);
    EXPECT_EQ(step["ship"]["price"], 97);
}

TEST(Ship, PayingTheLastCoinPlacesTheNextLevelWithEverythingKept) {
    test::TempDir data;
    Json start = Seed(data, [](Json& save) {
        ShipWaiting(save, 5, 3);
        SetHouse(save, kFarmerHouse, 1);
        save["SquadCapacity"] = 3;
        save["HiredWorkers"] = Json::array({kFarmer});
    });
    Script walk = WalkToTheShip(start);
    // At 60 frames a second the two seconds are 120 frames; the other 10 are slack.
    walk.Wait(60 + 130);  // and the level-complete moment's two seconds
    Json next = Play(data, walk.frame(), &walk);
    EXPECT_EQ(next["level"], 1);
    EXPECT_EQ(Coins(next), 2) << "three coins paid, two kept";
    EXPECT_EQ(next["ship"]["price"], 500);
    EXPECT_FALSE(next["ship"]["active"]);
    EXPECT_EQ(Members(next, "Farmer").size(), 1u) << "the squad is placed again";
    EXPECT_EQ(next["hiredWorkers"], Json::array({"Farmer"}));
    EXPECT_EQ(next["squadCapacity"], 3);
    EXPECT_EQ(next["houses"]["FarmerHouse"], 1);
    Json saved = Saved(data);
    ASSERT_FALSE(saved["NodeInt"].empty());
    // Asserted, not merely expected, because the loop below indexes both lists by the same number.
    ASSERT_EQ(saved["NodeInt"].size(), next["nodes"].size()) << "the new level's tiles";
    for (std::size_t i = 0; i < next["nodes"].size(); ++i) {
        EXPECT_GT(saved["NodeInt"][i], 0);
        EXPECT_EQ(saved["NodeInt"][i], next["nodes"][i]["price"]);
    }
}

TEST(Ship, NextStartsTheNextLevelsShipAtItsOwnPrice) {
    test::TempDir data;
    const Json start = Play(data, 2);
    ASSERT_EQ(start["ship"]["price"], 250);
    Script next(10);
    // The confirming button exists only once this tap has opened its panel, so its position is
    // read from the run below. That run leaves the level at 0, and the longer script can therefore
    // be replayed from the start on the same save.
    next.Tap(Centre(start, "UI/GameScreen/Panel/RestartButton")).Wait(30);
    const Json asked = Play(data, next.frame(), &next);
    EXPECT_EQ(asked["level"], 0) << "NEXT only asks";
    next.Tap(Centre(asked, "UI/GameScreen/Panel/SkipPanel/Box/SkipButton")).Wait(30);
    const Json skipped = Play(data, next.frame(), &next);
    EXPECT_EQ(skipped["level"], 1);
    EXPECT_EQ(skipped["ship"]["price"], 500) << "the second level's price, not the first's";
    EXPECT_EQ(Saved(data)["ShipPrice"], 500);
}

// Every key of the store and the bytes its values take.
std::pair<std::vector<std::string>, std::size_t> StoreContents(const test::TempDir& data) {
    auto store = engine::Preferences::Open(data.str());
    std::vector<std::string> keys = store->KeysStartingWith("");
    // Sorted so that two listings can be compared whatever order the store returns its keys in.
    std::sort(keys.begin(), keys.end());
    std::size_t bytes = 0;
    for (const std::string& key : keys) bytes += store->GetString(key).size();
    return {keys, bytes};
}

// NEXT onto levels of other numbers of tiles is the game's own way on: no copy of the save
// is kept aside for it, and the store stays the size it was.
TEST(Ship, FourHundredLevelChangesLeaveTheStoreTheSameSize) {
    test::TempDir data;
    const Json start = Play(data, 2);
    const auto next = Centre(start, "UI/GameScreen/Panel/RestartButton");
    // NEXT asks first: where its panel's SKIP stands.
    Script ask(10);
    ask.Tap(next).Wait(6);
    const auto confirm =
        Centre(Play(data, ask.frame(), &ask), "UI/GameScreen/Panel/SkipPanel/Box/SkipButton");
    // Each call is one run with a fresh script, and levels add up through the save: 10, then 390
    // more, would be 400. The check for at least 390 after the second call leaves room for ten
    // lost taps.
    auto skip = [&](int levels) {
        Script taps(10);
        for (int i = 0; i < levels; ++i) taps.Tap(next).Wait(3).Tap(confirm).Wait(6);
        return Play(data, taps.frame(), &taps);
    };
    EXPECT_EQ(skip(10)["level"], 10);
    // The baseline is taken after ten level changes, so a key first written by a level change is
    // already in it and only growth from repeating them shows.
    const auto [keys, bytes] = StoreContents(data);
    // A tap in the frame of a reload may be lost to the old scene's button.
    EXPECT_GE(skip(390)["level"], 390);
    const auto [keysAfter, bytesAfter] = StoreContents(data);
    EXPECT_EQ(keysAfter, keys);
    EXPECT_NEAR(static_cast<double>(bytesAfter), static_cast<double>(bytes), 64.0)
        << "the save's own text may differ by a few digits and tiles";
}

TEST(Ship, KillingTheGameWhilePayingTheShipLosesNoCoin) {
    test::TempDir data;
    const int coins = 200000, price = 200000;
    Json start = Seed(data, [&](Json& save) { ShipWaiting(save, coins, price); });
    Script walk = WalkToTheShip(start);
    const std::string input = data.Write("walk.txt", walk.text()).string();
    // A fixed seed, so the pauses do not change from one run of the test to the next.
    std::mt19937 random(13);
    std::uniform_int_distribution<int> pause(0, 120);

    // All twenty rounds go on with the same save, and the sum must hold across them: with 197000
    // coins left and a price of 197000 remaining, 197000 + 3000 is again 200000.
    int total = coins;  // coins held plus price paid, as the first save has it
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE("kill " + std::to_string(round));
        Json before = Saved(data);
        int held = 0;
        for (auto& item : before["ResourceInventory"])
            if (item["Type"] == kCoin) held = item["Count"];
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // No frame count is given, so the game keeps running until it is killed. execl returns
            // only on failure; _exit then ends the child without running the test program's own
            // exit handlers.
            execl(HAMLET_BINARY, HAMLET_BINARY, "--headless", "--data-dir", data.str().c_str(),
                  "--input", input.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        {
            // Wait until this run is paying, then a random moment more.
            auto store = engine::Preferences::Open(data.str());
            // Gives up after 500 polls of 5 ms. A run that never started paying then falls through
            // to the kill and is caught by the check that `left` is below `held`.
            for (int i = 0; i < 500; ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                Json save = Json::parse(store->GetString("saveKey"));
                int now = held;
                for (auto& item : save["ResourceInventory"])
                    if (item["Type"] == kCoin) now = item["Count"];
                if (now < held) break;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(pause(random)));
        kill(pid, SIGKILL);
        int status = 0;
        // Waits until the process is really gone, so the save read next can no longer change.
        waitpid(pid, &status, 0);

        Json save = Saved(data);
        int left = 0;
        for (auto& item : save["ResourceInventory"])
            if (item["Type"] == kCoin) left = item["Count"];
        const int remaining = save["ShipPrice"];
        EXPECT_LT(left, held) << "this run paid";
        EXPECT_EQ(left + (price - remaining), total) << "coins plus the price already paid";
    }
}

// A payment's last coin, killed at every frame around it: on a copy of the seeded save, the
// run is killed before frame `kill`, then started again for two frames. `consistent` tells
// whether the restart shows either the state before the payment's end or the state after
// it, with every coin accounted for.
struct KillLoop {
    const char* name;
    std::function<void(Json& save)> seed;
    // Gets the data directory as well as the report, since a script that taps a button has to
    // probe for its position first.
    std::function<Script(const test::TempDir& data, const Json& start)> script;
    // Searched with FirstFrame, so it must remain true in every longer run of the same script.
    std::function<bool(const Json& report)> ended;  // the payment has ended in this report
    std::function<bool(const Json& report)> consistent;
};

int HouseLevel(const Json& report, const char* house) {
    // A house the report does not list counts as level 0. The contains check is needed because []
    // on a const document must not be given a missing key.
    return report["houses"].contains(house) ? report["houses"][house].get<int>() : 0;
}

TEST(Crash, KilledAtEveryFrameAroundALastCoinTheRestartLosesNothing) {
    const KillLoop loops[] = {
        {"the ship's last coin", [](Json& save) { ShipWaiting(save, 30, 8); },
         [](const test::TempDir&, const Json& start) {
             Script walk = WalkToTheShip(start);
             walk.Wait(60);
             return walk;
         },
         [](const Json& r) { return Coins(r) == 22 || r["level"] == 1; },
         [](const Json& r) {
             // 30 coins, 8 of them for the ship: paying, or on the next level with 22.
             if (r["level"] == 0) return Coins(r) + (8 - r["ship"]["price"].get<int>()) == 30;
             // Between levels nothing may be half done: on the next level there are exactly 22
             // coins and the new ship's price. While still paying, 24 coins go with a price of 2,
             // as 24 + 6 is 30.
             return r["level"] == 1 && Coins(r) == 22 && r["ship"]["price"] == 500;
         }},
        {"a tile's last coin",
         [](Json& save) {
             LastTileLeft(save, 5);
             // Raises the one coin set by LastTileLeft to three, so there are partly paid states
             // to be killed in as well as the last coin.
             save["NodeInt"][1] = 3;
         },
         [](const test::TempDir&, const Json& start) { return WalkOntoTheSecondTile(start); },
         [](const Json& r) { return r["nodes"][1]["price"] == 0; },
         [](const Json& r) { return Coins(r) + (3 - r["nodes"][1]["price"].get<int>()) == 5; }},
        {"a house upgrade", [](Json& save) { SetCoins(save, 10); },
         [](const test::TempDir& data, const Json& start) {
             Script walk;
             walk.WalkTo(XZ(start["player"]["position"]), DoorOf(start, "FarmerHouse"))
                 .Release()
                 .Wait(20);
             Json open = Probe(data, walk.frame(), walk);
             walk.Tap(Centre(open, kUpgradePanel + "UpgradeWorkerHouseButton")).Wait(10);
             return walk;
         },
         [](const Json& r) { return HouseLevel(r, "FarmerHouse") == 1; },
         [](const Json& r) {
             // A purchase has no middle state: either all 10 coins and no worker, or level 1, no
             // coins and the farmer. A mixture, such as coins gone with the house still at 0,
             // counts as lost.
             if (HouseLevel(r, "FarmerHouse") == 0) return Coins(r) == 10 && r["hiredWorkers"].empty();
             return HouseLevel(r, "FarmerHouse") == 1 && Coins(r) == 0 &&
                    r["hiredWorkers"] == Json::array({"Farmer"});
         }},
    };
    int tried = 0, lost = 0;
    for (const KillLoop& loop : loops) {
        SCOPED_TRACE(loop.name);
        test::TempDir data;
        Json start = Seed(data, loop.seed);
        const Script walk = loop.script(data, start);
        const std::string input = data.Write("walk.txt", walk.text()).string();
        const int ended =
            FirstFrame(1, walk.frame(), [&](int frames) { return loop.ended(Probe(data, frames, walk)); });
        ASSERT_LT(ended, walk.frame()) << "the payment never ended";
        // Nine kills for each payment, four frames either side of the one it ends in; 27 in all
        // when no assertion stops the loop.
        for (int kill = ended - 4; kill <= ended + 4; ++kill) {
            test::TempDir copy;
            // Every kill starts from the same seeded save, so one kill's damage cannot carry over
            // into the next.
            CopyStore(data, copy);
            auto r = test::RunHamlet({"--headless", "--frames", std::to_string(walk.frame()),
                                      "--kill-at-frame", std::to_string(kill), "--input", input,
                                      "--data-dir", copy.str()});
            // A run ended by a signal is reported as the negative signal number. An ordinary exit
            // here would mean the kill never happened and the restart proved nothing.
            ASSERT_EQ(r.exitCode, -SIGKILL) << r.err;
            const Json restart = Play(copy, 2);
            ++tried;
            if (!loop.consistent(restart)) {
                ++lost;
                // ADD_FAILURE does not leave the test, so the loop goes on and every frame that
                // loses something is listed.
                ADD_FAILURE() << "killed before frame " << kill << " (the payment ends in frame "
                              << ended << "): the restart shows level " << restart["level"]
                              << ", " << restart["inventory"].dump() << ", ship "
                              << restart["ship"].dump() << ", houses " << restart["houses"].dump()
                              << ", tiles " << restart["nodes"].dump();
            }
        }
    }
    std::printf("kill loop: %d frames tried, %d lost\n", tried, lost);
}

}  // namespace houses_test

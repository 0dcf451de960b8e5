/*
 * Checks the path between PlayerData and its stored JSON text: Save writes the whole record under
 * a key, Override reads it into an existing record, and Load returns a new record or a fallback.
 * Override replaces only the keys it finds and can use, so whatever the caller set before stays
 * for the rest. Text it cannot fully use is copied under a separate key first, since the next Save
 * replaces the original.
 */
#include "game/model/save_extension.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/model/player_data.h"
#include "game/model/save_fixture.h"

namespace save_extension_test {

using Tessam::PlayerData;
using Tessam::SaveExtension;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

constexpr const char* kKey = "saveKey";

class SaveExtensionTest : public test::SaveFixture {};

// Icon and ModelPrefab stay empty, so the records are written with instance id 0 for both.
ResourceData Record(ResourceType type, int count, std::string name = "", int price = 0) {
    ResourceData r;
    r.Name = std::move(name);
    r.Type = type;
    r.SellPrice = price;
    r.Count = count;
    return r;
}

TEST_F(SaveExtensionTest, SaveWritesEveryKeyInDeclarationOrderAndReadsBack) {
    engine::World world;
    // A live object, so the target is written with a real id and not with 0.
    engine::Object& arrowTarget = world.CreateObject("Tile");
    PlayerData saved;
    saved.Level = 3;
    saved.ResourceInventory = {Record(ResourceType::Coin, 120, "Coin", 1),
                               Record(ResourceType::Wheat, 7, "Wheat", 2)};
    saved.UpgradeData = {{BuildingType::FarmerHouse, 2}, {BuildingType::CarrierHouse, 0}};
    saved.ResourcesOpened = {true, false, true, false, true};
    saved.AllInventoryCapacity = 30;
    saved.CurrentResourceCount = 7;
    saved.NodeInt = {0, 15, 40};
    saved.SquadCapacity = 4;
    saved.tutorialStage = TutorialStage::HarvestStone;
    saved.TutorialTarget = &arrowTarget;
    saved.ShipPrice = 1000;
    saved.HiredWorkers = {CharacterType::Farmer, CharacterType::Soldier};
    // Filled in only to show that Configs is not part of the save: it is missing from the expected
    // keys and empty after loading.
    saved.Configs[BuildingType::FarmerHouse] = BuildingConfig{};

    SaveExtension::Save(saved, kKey);
    const std::string text = store().GetString(kKey);
    EXPECT_EQ(text.find_first_of(" \n\t"), std::string::npos) << "compact: " << text;

    // ordered_json keeps the keys as they stand in the text. The plain json type would sort them
    // and hide a change of order.
    auto json = nlohmann::ordered_json::parse(text);
    std::vector<std::string> keys;
    for (auto& [key, value] : json.items()) keys.push_back(key);
    EXPECT_THAT(keys, ElementsAre("Level", "ResourceInventory", "UpgradeData", "ResourcesOpened",
                                  "AllInventoryCapacity", "CurrentResourceCount", "NodeInt",
                                  "SquadCapacity", "tutorialStage", "TutorialTarget", "ShipPrice",
                                  "HiredWorkers"));
    EXPECT_EQ(json["Level"], 3);
    // Compared as text, so the key order inside a record is fixed as well. Wheat is written as its
    // number, 2.
    EXPECT_EQ(json["ResourceInventory"][1].dump(),
              R"({"Name":"Wheat","Icon":{"instanceID":0},"Type":2,"SellPrice":2,"Count":7,)"
              R"("ModelPrefab":{"instanceID":0}})");
    EXPECT_EQ(json["UpgradeData"].dump(),
              R"([{"Type":1,"UpgradeLevel":2},{"Type":4,"UpgradeLevel":0}])");
    EXPECT_EQ(json["ResourcesOpened"].dump(), "[true,false,true,false,true]");
    EXPECT_EQ(json["AllInventoryCapacity"], 30);
    EXPECT_EQ(json["CurrentResourceCount"], 7);
    EXPECT_EQ(json["NodeInt"].dump(), "[0,15,40]");
    EXPECT_EQ(json["SquadCapacity"], 4);
    // Enumerations are stored by value, so renumbering TutorialStage would change the meaning of
    // existing saves.
    EXPECT_EQ(json["tutorialStage"], 12);
    EXPECT_EQ(json["TutorialTarget"].dump(),
              "{\"instanceID\":" + std::to_string(arrowTarget.GetInstanceID()) + "}");
    EXPECT_EQ(json["ShipPrice"], 1000);
    EXPECT_EQ(json["HiredWorkers"].dump(), "[1,4]");

    // Loads into a fresh record, so no value checked below can be left over from the saved one.
    PlayerData loaded;
    SaveExtension::Override(kKey, loaded);
    EXPECT_EQ(loaded.Level, 3);
    ASSERT_EQ(loaded.ResourceInventory.size(), 2u);
    EXPECT_EQ(loaded.ResourceInventory[0].Count, 120);
    EXPECT_EQ(loaded.ResourceInventory[1].Type, ResourceType::Wheat);
    EXPECT_EQ(loaded.UpgradeData[0].UpgradeLevel, 2);
    EXPECT_EQ(loaded.ResourcesOpened, saved.ResourcesOpened);
    EXPECT_EQ(loaded.NodeInt, saved.NodeInt);
    EXPECT_EQ(loaded.SquadCapacity, 4);
    EXPECT_EQ(loaded.tutorialStage, TutorialStage::HarvestStone);
    EXPECT_FALSE(loaded.TutorialTarget) << "an instance id of another run names nothing";
    EXPECT_EQ(loaded.ShipPrice, 1000);
    EXPECT_EQ(loaded.HiredWorkers, saved.HiredWorkers);
    EXPECT_TRUE(loaded.Configs.empty());
    EXPECT_EQ(engine::Log::Count(engine::LogLevel::Warning), 0u);
}

TEST_F(SaveExtensionTest, EmptyTutorialTargetIsWrittenAsInstanceIdZeroAndLoadsAsNone) {
    PlayerData saved;
    SaveExtension::Save(saved, kKey);
    EXPECT_THAT(store().GetString(kKey), HasSubstr(R"("TutorialTarget":{"instanceID":0})"));

    engine::World world;
    PlayerData loaded;
    // Set beforehand, so the check fails if id 0 is skipped. A key that is present with no target
    // clears the field, while an absent key would leave it.
    loaded.TutorialTarget = &world.CreateObject("old target");
    SaveExtension::Override(kKey, loaded);
    EXPECT_FALSE(loaded.TutorialTarget);
}

TEST_F(SaveExtensionTest, NoStoredTextKeepsTheNewGame) {
    PlayerData data;
    data.Level = 0;
    // Override returns the record it was given, so the call can be used in an expression without a
    // copy.
    EXPECT_EQ(&SaveExtension::Override(kKey, data), &data);
    EXPECT_EQ(data.Level, 0);
    EXPECT_TRUE(data.ResourceInventory.empty());
    // Looking for a save that does not exist creates neither the key nor a copy kept aside.
    EXPECT_FALSE(store().HasKey(kKey));
    EXPECT_FALSE(store().HasKey(SaveExtension::UnreadableKey(kKey)));
}

// What the start of a level does with a save of three inventory records while the
// starting list has five: saved records first, by position, then the missing ones.
void MergeStartingInventory(PlayerData& data, const std::vector<ResourceData>& starting) {
    // Starts at the first position the save lacks: with three saved and five starting records it
    // appends those at 3 and 4, counts included.
    for (std::size_t i = data.ResourceInventory.size(); i < starting.size(); ++i)
        data.ResourceInventory.push_back(starting[i]);
    // Everything but Count comes from the starting list, matched by position. The loop above has
    // made the inventory at least as long, so the index stays in range.
    for (std::size_t i = 0; i < starting.size(); ++i) {
        ResourceData& r = data.ResourceInventory[i];
        r.Type = starting[i].Type;
        r.Icon = starting[i].Icon;
        r.Name = starting[i].Name;
        r.ModelPrefab = starting[i].ModelPrefab;
        r.SellPrice = starting[i].SellPrice;
    }
}

TEST_F(SaveExtensionTest, OverrideKeepsSavedCountsAndLeavesAbsentKeysAlone) {
    // Written by an older run: three records, a key this game does not know, no NodeInt.
    store().SetString(kKey, R"({"Level":2,"ResourceInventory":[)"
                            R"({"Name":"old","Type":4,"SellPrice":0,"Count":55},)"
                            R"({"Type":0,"Count":3},)"
                            R"({"Count":9,"Sparkle":true}],)"
                            R"("SquadCapacity":3,"Unknown":[1,2],"ShipPrice":500})");
    PlayerData data;
    // Neither this nor tutorialStage is in the text, so both must come through Override unchanged.
    data.NodeInt = {5, 5};
    data.tutorialStage = TutorialStage::OpenNewGround;
    SaveExtension::Override(kKey, data);

    EXPECT_EQ(data.Level, 2);
    EXPECT_EQ(data.SquadCapacity, 3);
    EXPECT_EQ(data.ShipPrice, 500);
    EXPECT_EQ(data.NodeInt, (std::vector<int>{5, 5})) << "absent key keeps the value";
    EXPECT_EQ(data.tutorialStage, TutorialStage::OpenNewGround);
    ASSERT_EQ(data.ResourceInventory.size(), 3u);
    // The third record has no Type and gets the default, not the kind that belongs at its
    // position. The merge below corrects it to Wood.
    EXPECT_EQ(data.ResourceInventory[2].Type, ResourceType::Stone) << "absent key: default";
    EXPECT_EQ(engine::Log::Count(engine::LogLevel::Warning), 0u) << "unknown keys are ignored";

    const std::vector<ResourceData> starting = {
        Record(ResourceType::Coin, 10, "Coin", 0), Record(ResourceType::Stone, 0, "Stone", 3),
        Record(ResourceType::Wood, 0, "Wood", 2), Record(ResourceType::Wheat, 0, "Wheat", 1),
        Record(ResourceType::Tomato, 4, "Tomato", 2)};
    MergeStartingInventory(data, starting);
    ASSERT_EQ(data.ResourceInventory.size(), 5u);
    // 55, 3 and 9 come from the save and 0 and 4 from the starting list. The saved 55 coins win
    // over the starting 10.
    const int counts[] = {55, 3, 9, 0, 4};
    for (std::size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(data.ResourceInventory[i].Count, counts[i]);
        EXPECT_EQ(data.ResourceInventory[i].Name, starting[i].Name);
        EXPECT_EQ(data.ResourceInventory[i].Type, starting[i].Type);
        EXPECT_EQ(data.ResourceInventory[i].SellPrice, starting[i].SellPrice);
    }
}

TEST_F(SaveExtensionTest, UnreadableTextIsKeptAsideWithOneWarningAndTheGameStartsFresh) {
    // Some of these do not parse, while others are valid JSON but not an object. They are all
    // treated alike.
    for (const char* text : {"", "{\"Level\": 4", "not json at all", "[1,2,3]", "null", "7"}) {
        SCOPED_TRACE(text);
        store().DeleteAll();
        engine::Log::Clear();
        store().SetString(kKey, text);

        PlayerData data;
        SaveExtension::Override(kKey, data);
        // The record was new before the call, so these checks show that nothing was taken from the
        // bad text, not even the readable level in the cut-off one.
        EXPECT_EQ(data.Level, 0);
        EXPECT_TRUE(data.ResourceInventory.empty());
        EXPECT_EQ(store().GetString(SaveExtension::UnreadableKey(kKey), "<none>"), text);
        EXPECT_EQ(engine::Log::Count(engine::LogLevel::Warning), 1u);
        EXPECT_TRUE(engine::Log::Entries().back().message.find("saveKey.unreadable") !=
                    std::string::npos);

        // Starting again before any save keeps one copy, not two.
        SaveExtension::Override(kKey, data);
        EXPECT_FALSE(store().HasKey(SaveExtension::UnreadableKey(kKey) + ".2"));

        // The next save replaces the bad text; the copy stays.
        data.Level = 1;
        SaveExtension::Save(data, kKey);
        EXPECT_EQ(store().GetString(SaveExtension::UnreadableKey(kKey)), text);
    }
}

TEST_F(SaveExtensionTest, ALaterDifferentUnreadableTextDoesNotReplaceTheFirstCopy) {
    store().SetString(kKey, "first broken");
    PlayerData data;
    SaveExtension::Override(kKey, data);
    store().SetString(kKey, "second broken");
    // A different text gets the next free number and the first copy keeps its key, so neither is
    // lost.
    SaveExtension::Override(kKey, data);
    EXPECT_EQ(store().GetString("saveKey.unreadable"), "first broken");
    EXPECT_EQ(store().GetString("saveKey.unreadable.2"), "second broken");
}

// A store kept aside text after text (a damaged save every start) holds only the newest few.
TEST_F(SaveExtensionTest, OnlyTheNewestTextsKeptAsideStay) {
    PlayerData data;
    // Twelve different texts go past the number that is kept, so the oldest copies have to be
    // dropped.
    for (int n = 1; n <= 12; ++n) {
        store().SetString(kKey, "broken " + std::to_string(n));
        SaveExtension::Override(kKey, data);
    }
    std::vector<std::string> kept = store().KeysStartingWith("saveKey.unreadable");
    std::sort(kept.begin(), kept.end());
    // Sorting is by characters, so .10 comes before .9. Four copies are left, from the 9th text to
    // the 12th; the first copy, which has no number, is gone as well.
    EXPECT_THAT(kept, ElementsAre("saveKey.unreadable.10", "saveKey.unreadable.11",
                                  "saveKey.unreadable.12", "saveKey.unreadable.9"));
    EXPECT_EQ(store().GetString("saveKey.unreadable.12"), "broken 12");
    EXPECT_EQ(store().GetString("saveKey.unreadable.9"), "broken 9");
    // The return value is the key that holds the text, whether it was written now or was there
    // already.
    EXPECT_EQ(SaveExtension::KeepAside(kKey, "broken 10"), "saveKey.unreadable.10")
        << "a text kept already is not kept twice";
    EXPECT_EQ(store().KeysStartingWith("saveKey.unreadable").size(), 4u);
}

TEST_F(SaveExtensionTest, KeyOfTheWrongKindKeepsItsValueAndIsWarnedAbout) {
    struct Case {
        const char* text;
        // What the record holds afterwards; it starts with level 0 and one record of 4 coins.
        int level;
        std::size_t inventory;
        int firstCount;
    };
    // A first count of 4 means the inventory set beforehand was kept, as when the value is 7 or a
    // list of numbers. A 0 means the list was read and its record took the default count, as with
    // "many". The lowest int is written as -2147483647 - 1 because 2147483648 does not fit an int.
    const Case cases[] = {
        {R"({"Level":"three","ShipPrice":9})", 0, 1, 4},
        {R"({"Level":2,"ResourceInventory":7})", 2, 1, 4},
        {R"({"Level":2,"ResourceInventory":[1,2]})", 2, 1, 4},
        {R"({"ResourceInventory":[{"Count":"many"}]})", 0, 1, 0},
        // Numbers are mended rather than refused: the whole part, the nearest in range.
        {R"({"Level":2.5})", 2, 1, 4},
        {R"({"Level":99999999999})", 2147483647, 1, 4},
        {R"({"Level":-1e30})", -2147483647 - 1, 1, 4},
        {R"({"ResourceInventory":[{"Icon":{"asset":"icons/coin"}}]})", 0, 1, 0},
        {R"({"TutorialTarget":{"ref":"Body/Axe"}})", 0, 1, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        store().DeleteAll();
        engine::Log::Clear();
        store().SetString(kKey, c.text);
        PlayerData data;
        // Gives the inventory a value worth keeping; in an empty record, a kept list and a cleared
        // one would look the same.
        data.ResourceInventory = {Record(ResourceType::Coin, 4)};
        SaveExtension::Override(kKey, data);
        EXPECT_EQ(data.Level, c.level);
        ASSERT_EQ(data.ResourceInventory.size(), c.inventory);
        EXPECT_EQ(data.ResourceInventory[0].Count, c.firstCount);
        // A lower bound, because one text may give more than one warning about its keys.
        EXPECT_GE(engine::Log::Count(engine::LogLevel::Warning), 2u)
            << "one per key and one saying where the text is kept";
        // The text is kept even where most of it was usable, because the next save would drop the
        // part that was not.
        EXPECT_EQ(store().GetString(SaveExtension::UnreadableKey(kKey)), c.text);
    }
}

TEST_F(SaveExtensionTest, LoadGivesANewRecordOrTheDefault) {
    auto fallback = std::make_shared<PlayerData>();
    fallback->Level = 42;
    // Compares pointers: the caller gets back its own fallback object, not a copy of it.
    EXPECT_EQ(SaveExtension::Load<PlayerData>(kKey, fallback), fallback) << "no text";

    store().SetString(kKey, "{broken");
    EXPECT_EQ(SaveExtension::Load<PlayerData>(kKey, fallback), fallback) << "unreadable";

    store().SetString(kKey, R"({"Level":6})");
    // With a readable text the fallback is neither returned nor filled in; the level goes into a
    // record of its own.
    auto loaded = SaveExtension::Load<PlayerData>(kKey, fallback);
    ASSERT_NE(loaded, fallback);
    EXPECT_EQ(loaded->Level, 6);
}

}  // namespace save_extension_test

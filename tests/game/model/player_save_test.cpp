/*
 * Drives PlayerSave against a real preferences store: a stored text is loaded into PlayerData,
 * values the game cannot hold are mended, and the original text is put under a second key before
 * anything can overwrite it. Saving goes the other way and writes only when the progress has
 * changed. A write that the store refuses is remembered and tried again from Update, with growing
 * pauses measured by the time the caller passes in. SaveStatus and the log are shared across
 * tests, so they are reset or cleared around the checks.
 */
#include "game/model/player_save.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <sqlite3.h>

#include "engine/content/json_utility.h"
#include "engine/core/log.h"
#include "game/model/game_enums.h"
#include "game/model/save_extension.h"
#include "game/model/save_fixture.h"
#include "game/model/save_repair.h"
#include "game/model/save_status.h"

namespace player_save_test {

using Tessam::PlayerData;
using Tessam::PlayerSave;
using ::testing::HasSubstr;

// Originals kept aside go under this key with ".unreadable" appended.
constexpr const char* kKey = "saveKey";

class PlayerSaveTest : public test::SaveFixture {
protected:
    // The store is set up first. SaveStatus is static, so a refusal noted by an earlier test would
    // otherwise still be set here.
    void SetUp() override {
        SaveFixture::SetUp();
        game::RegisterEnumNames();
        Tessam::SaveStatus::Reset();
    }
    // Undoes the set-up in reverse, so a test that ends with a refused save leaves no mark on the
    // next one.
    void TearDown() override {
        Tessam::SaveStatus::Reset();
        SaveFixture::TearDown();
    }
};

// The text of a saved inventory of (kind, count) records.
std::string Inventory(std::initializer_list<std::pair<int, long long>> records) {
    std::string text = "[";
    for (auto& [kind, count] : records) {
        // Anything longer than the opening bracket means a record is already there. {4, 30} and
        // {2, 5} become [{"Type":4,"Count":30},{"Type":2,"Count":5}].
        if (text.size() > 1) text += ",";
        text += R"({"Type":)" + std::to_string(kind) + R"(,"Count":)" + std::to_string(count) + "}";
    }
    return text + "]";
}

// Reduces the inventory to plain pairs in stored order, so that one comparison covers kinds,
// counts and order.
std::vector<std::pair<int, int>> KindsAndCounts(const PlayerData& d) {
    std::vector<std::pair<int, int>> out;
    for (const ResourceData& r : d.ResourceInventory)
        out.emplace_back(static_cast<int>(r.Type), r.Count);
    return out;
}

TEST_F(PlayerSaveTest, ASaveTheGameCannotHoldIsRepairedWithOneLinePerChange) {
    using Pairs = std::vector<std::pair<int, int>>;
    struct Case {
        const char* name;
        std::string text;
        // Checks the record after loading; the log and the store are checked in the same way for
        // all cases in the loop below.
        std::function<void(const PlayerData&)> repaired;
        const char* line;  // a piece of the change's line
    };
    const Case cases[] = {
        {"a second record of a kind",
         R"({"ResourceInventory":)" + Inventory({{4, 30}, {2, 5}, {4, 12}}) + "}",
         [](const PlayerData& d) {
             // The later record is added to the first, 30 + 12 = 42, which keeps its place ahead
             // of kind 2.
             EXPECT_EQ(KindsAndCounts(d), (Pairs{{4, 42}, {2, 5}}));
         },
         "ResourceInventory[2]: a second Coin record, merged"},
        {"a record of an unknown kind",
         R"({"ResourceInventory":)" + Inventory({{4, 3}, {9, 7}, {2, 1}}) + "}",
         [](const PlayerData& d) {
             // The unknown kind is dropped and the records around it close up in their old order.
             EXPECT_EQ(KindsAndCounts(d), (Pairs{{4, 3}, {2, 1}}));
         },
         "ResourceInventory[1]: unknown kind 9"},
        {"a negative count", R"({"ResourceInventory":)" + Inventory({{4, -50}}) + "}",
         [](const PlayerData& d) {
             EXPECT_EQ(KindsAndCounts(d), (Pairs{{4, 0}}));
         },
         "ResourceInventory[0].Count: -50 is out of range, 0 kept"},
        {"coins at the int32 limit",
         R"({"ResourceInventory":)" + Inventory({{4, 2147483647}}) + "}",
         [](const PlayerData& d) {
             // The bound is 1000000000, well under the int32 limit, so even a count that fits its
             // type is lowered.
             EXPECT_EQ(KindsAndCounts(d), (Pairs{{4, Tessam::kMaxAmount}}));
         },
         "2147483647 is out of range, 1000000000 kept"},
        {"merged counts beyond the bound",
         R"({"ResourceInventory":)" + Inventory({{4, 900000000}, {4, 900000000}}) + "}",
         [](const PlayerData& d) {
             // Each count is allowed alone. The sum, 1800000000, still fits an int32 but passes
             // the bound, so the limit has to be applied after merging too.
             EXPECT_EQ(KindsAndCounts(d), (Pairs{{4, Tessam::kMaxAmount}}));
         },
         "merged into the first (count 1000000000)"},
        {"a count beyond 64 bits", R"({"ResourceInventory":[{"Type":4,"Count":1e30}]})",
         [](const PlayerData& d) {
             // 1e30 fits no 64-bit integer, so it has to be compared with the bound before it is
             // converted.
             EXPECT_EQ(KindsAndCounts(d), (Pairs{{4, Tessam::kMaxAmount}}));
         },
         "1e+30 is out of range"},
        {"a negative level", R"({"Level":-3})", [](const PlayerData& d) { EXPECT_EQ(d.Level, 0); },
         "Level: -3 is out of range, 0 kept"},
        {"a negative ship price", R"({"ShipPrice":-250})",
         [](const PlayerData& d) { EXPECT_EQ(d.ShipPrice, 0); }, "ShipPrice: -250"},
        {"tile prices out of range", R"({"NodeInt":[20,-1,-5,3000000000]})",
         [](const PlayerData& d) {
             // The lowest tile price is -1, not 0 as for counts, so -1 stays and -5 is raised to
             // it. Two prices change here, and the loop below still expects a single warning.
             EXPECT_EQ(d.NodeInt, (std::vector<std::int32_t>{20, -1, -1, Tessam::kMaxAmount}));
         },
         "NodeInt[2]: -5 is out of range, -1 kept"},
        {"more tile prices than a level has",
         R"({"NodeInt":[)" +
             [] {
                 // The first tile is written without a comma, so the loop starts at 1 and the list
                 // ends up with kMaxTiles + 5 entries, the 1029 in the message.
                 std::string t = "1";
                 for (std::size_t i = 1; i < Tessam::kMaxTiles + 5; ++i) t += ",1";
                 return t;
             }() +
             "]}",
         [](const PlayerData& d) { EXPECT_EQ(d.NodeInt.size(), Tessam::kMaxTiles); },
         "NodeInt: 1029 tiles"},
        {"a tutorial stage outside the enumeration", R"({"tutorialStage":99})",
         [](const PlayerData& d) { EXPECT_EQ(d.tutorialStage, TutorialStage::SellWheatForFarmer); },
         "tutorialStage: 99 is no stage"},
        {"hired workers that are no worker kind", R"({"HiredWorkers":[1,42,0,5,4]})",
         [](const PlayerData& d) {
             // Kinds 1 and 4 stay in order; 42, 0 and 5 are taken out, although only the first of
             // them is looked for in the log.
             EXPECT_EQ(d.HiredWorkers,
                       (std::vector<CharacterType>{CharacterType::Farmer, CharacterType::Soldier}));
         },
         "HiredWorkers[1]: 42 is no worker kind"},
        {"more hired workers than a squad holds",
         R"({"HiredWorkers":[)" +
             [] {
                 // Built like the tile list: kMaxHired + 10 workers, or 266 against a limit of
                 // 256.
                 std::string t = "1";
                 for (std::size_t i = 1; i < Tessam::kMaxHired + 10; ++i) t += ",1";
                 return t;
             }() +
             "]}",
         [](const PlayerData& d) { EXPECT_EQ(d.HiredWorkers.size(), Tessam::kMaxHired); },
         "more than 256 workers"},
        {"upgrade entries of an unknown or repeated house",
         R"({"UpgradeData":[{"Type":1,"UpgradeLevel":3},{"Type":77,"UpgradeLevel":1},{"Type":1,"UpgradeLevel":5}]})",
         [](const PlayerData& d) {
             // House 77 is dropped and the two entries for house 1, with levels 3 and 5, become
             // one with level 5.
             ASSERT_EQ(d.UpgradeData.size(), 1u);
             EXPECT_EQ(d.UpgradeData[0].UpgradeLevel, 5);
         },
         "UpgradeData[1]: unknown building type 77"},
        {"one number too large to read", R"({"Level":3,"ShipPrice":1e999,"HiredWorkers":[1]})",
         [](const PlayerData& d) {
             // 1e999 is beyond a double. Only that number is lost: the keys before and after it
             // are still read. The position in the message counts from 0.
             EXPECT_EQ(d.Level, 3) << "the rest of the save is played";
             EXPECT_EQ(d.ShipPrice, 0);
             EXPECT_EQ(d.HiredWorkers, (std::vector<CharacterType>{CharacterType::Farmer}));
         },
         "the number 1e999 at character 23 is too large to read"},
        {"a key the progress does not have", R"({"Level":2,"Gems":5})",
         [](const PlayerData& d) { EXPECT_EQ(d.Level, 2); },
         "the key \"Gems\" is not part of the progress"},
        {"a tutorial target of another form",
         R"({"Level":1,"TutorialTarget":{"ref":"Level/Ship"}})",
         [](const PlayerData& d) {
             // The other form is taken as no target, and the keys beside it load normally.
             EXPECT_EQ(d.Level, 1);
             EXPECT_FALSE(d.TutorialTarget);
         },
         "TutorialTarget: expected {\"instanceID\": n} or null, got object"},
        {"more opened kinds than there are",
         R"({"ResourcesOpened":[true,true,false,true,true,true,true]})",
         [](const PlayerData& d) { EXPECT_EQ(d.ResourcesOpened.size(), 5u); },
         "ResourcesOpened: 7 entries, cut to 5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The copy kept aside and the warning count are checked exactly, so both must start empty
        // for each case.
        store().DeleteAll();
        engine::Log::Clear();
        store().SetString(kKey, c.text);
        PlayerData data;
        PlayerSave(kKey).Load(data);
        c.repaired(data);

        // The changes are listed in entries of their own, so the messages are joined and searched
        // as one text.
        std::string log;
        for (const auto& entry : engine::Log::Entries()) log += entry.message + "\n";
        EXPECT_THAT(log, HasSubstr(c.line));
        EXPECT_EQ(engine::Log::Count(engine::LogLevel::Warning), 1u) << "warned once\n" << log;
        EXPECT_EQ(store().GetString("saveKey.unreadable"), c.text) << "the original kept aside";
        EXPECT_EQ(store().GetString(kKey), c.text) << "nothing saved over it on load";

        // What was repaired is a save the game holds as it is.
        EXPECT_TRUE(Tessam::RepairPlayerData(data).empty());
    }
}

// A text far beyond any save is not read at all (it would take more memory than the game):
// it is moved aside as it is and a new game is played.
TEST_F(PlayerSaveTest, ATextFarBeyondAnySaveIsMovedAsideUnreadAndANewGamePlays) {
    // The digits alone reach kMaxTextBytes and the text around them takes it over. Level 7 is
    // there to show up if the text were read after all.
    const std::string text =
        R"({"Level":7,"NodeInt":[)" + std::string(Tessam::SaveExtension::kMaxTextBytes, '1') + "]}";
    store().SetString(kKey, text);
    PlayerData data;
    PlayerSave save(kKey);
    save.Load(data);
    EXPECT_EQ(data.Level, 0) << "a new game";
    // Here the text is moved, while a repaired save also stays under its own key until the next
    // save.
    EXPECT_FALSE(store().HasKey(kKey));
    EXPECT_EQ(store().GetString("saveKey.unreadable"), text) << "kept byte for byte";
    ASSERT_EQ(engine::Log::Count(engine::LogLevel::Warning), 1u);
    EXPECT_THAT(engine::Log::Entries().back().message,
                HasSubstr(std::to_string(text.size()) + " bytes, far more than any save"));
    data.Level = 1;
    save.Save(data, 0.0);
    // rfind with position 0 can match only at the start, so the result is 0 when the text begins
    // with this prefix.
    EXPECT_EQ(store().GetString(kKey).rfind(R"({"Level":1,)", 0), 0u) << "the new game saves";
}

TEST_F(PlayerSaveTest, ASoundSaveIsTakenAsItIsWithoutAWord) {
    // Holds values at the edge of what is allowed: a count of 0, a tile price of -1 and kinds in
    // no particular order. A repair that is too eager would change one of them.
    const std::string text = R"({"Level":2,"ResourceInventory":)" +
                             Inventory({{4, 120}, {0, 3}, {1, 0}, {2, 9}}) +
                             R"(,"NodeInt":[0,-1,14],"tutorialStage":3,"HiredWorkers":[1,3]})";
    store().SetString(kKey, text);
    PlayerData data;
    PlayerSave(kKey).Load(data);
    EXPECT_EQ(data.Level, 2);
    EXPECT_EQ(KindsAndCounts(data),
              (std::vector<std::pair<int, int>>{{4, 120}, {0, 3}, {1, 0}, {2, 9}}));
    EXPECT_EQ(engine::Log::Count(engine::LogLevel::Warning), 0u);
    EXPECT_FALSE(store().HasKey("saveKey.unreadable"));
}

TEST_F(PlayerSaveTest, AChangeMadeLaterAtStartKeepsTheOriginalAsideToo) {
    const std::string text = R"({"Level":1,"NodeInt":[5,5]})";
    store().SetString(kKey, text);
    PlayerData data;
    PlayerSave save(kKey);
    save.Load(data);
    // Nothing was wrong with the text by itself, so loading alone keeps no copy.
    EXPECT_FALSE(store().HasKey("saveKey.unreadable"));
    // Some faults show only once the level is known. The caller reports them here, and the text
    // that was loaded is kept before a later save can replace it.
    save.NoteChangedOnLoad("NodeInt holds 2 tile prices for a level of 9 tiles, rebuilt");
    EXPECT_EQ(store().GetString("saveKey.unreadable"), text);
    EXPECT_EQ(engine::Log::Count(engine::LogLevel::Warning), 1u);
}

// Another program holding the store's write lock, on a connection of its own.
class LockedStore {
public:
    explicit LockedStore(const std::string& file) {
        sqlite3_open(file.c_str(), &db);
        // With no waiting time, this connection reports a busy store at once and does not hang the
        // test.
        sqlite3_busy_timeout(db, 0);
    }
    ~LockedStore() { sqlite3_close(db); }
    // BEGIN IMMEDIATE takes the write lock straight away, where a plain BEGIN would wait for the
    // first write. Other connections cannot write until Unlock.
    void Lock() { Exec("BEGIN IMMEDIATE; INSERT OR REPLACE INTO prefs VALUES('other', 'x')"); }
    // Rolling back frees the lock and drops the row, so the store is left as the game wrote it.
    void Unlock() { Exec("ROLLBACK"); }

private:
    // An ASSERT returns only from this helper, so the calling test goes on after a failure here.
    void Exec(const char* sql) {
        ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK)
            << sqlite3_errmsg(db);
    }
    sqlite3* db = nullptr;
};

TEST_F(PlayerSaveTest, ARefusedSaveNeverThrowsIsToldOnceAndIsWrittenWhenTheStoreIsFree) {
    LockedStore locked(store().path());
    PlayerSave save(kKey);
    PlayerData data;
    save.Load(data);
    data.Level = 1;
    save.Save(data, 0.0);
    // Shows that saving works before the lock is taken, so the refusal below comes from the lock
    // alone.
    ASSERT_EQ(engine::Preferences::Current().GetString(kKey).rfind(R"({"Level":1,)", 0), 0u);

    locked.Lock();
    data.Level = 2;
    EXPECT_NO_THROW(save.Save(data, 1.0));
    // A refused save stays pending, and SaveStatus carries the news to code that has no access to
    // this object.
    EXPECT_TRUE(save.savePending());
    EXPECT_TRUE(Tessam::SaveStatus::CannotSave());
    data.Level = 3;
    save.Save(data, 1.1);  // inside the pause: not even tried
    save.Update(data, 1.2);
    save.Update(data, 1.3);  // tried and refused: the pause doubles
    EXPECT_EQ(engine::Log::Count(engine::LogLevel::Warning), 1u) << "told once";
    EXPECT_TRUE(save.savePending());

    locked.Unlock();
    save.Update(data, 1.5);  // before the doubled pause ends
    EXPECT_TRUE(save.savePending());
    // The second refusal came at 1.3, so the doubled pause is over by now and the store is free:
    // this call writes.
    save.Update(data, 1.9);
    EXPECT_FALSE(save.savePending());
    EXPECT_FALSE(Tessam::SaveStatus::CannotSave());
    // Level 2 was refused and is not written later. The retry writes the record given to Update,
    // which has reached level 3.
    EXPECT_EQ(engine::Preferences::Current().GetString(kKey).rfind(R"({"Level":3,)", 0), 0u)
        << "the latest state, written once the store was free";
}

}  // namespace player_save_test

namespace player_save_test {

TEST_F(PlayerSaveTest, ASaveWritesTheSerializersTextAndOnlyWhenSomethingChanged) {
    PlayerData data;
    data.Level = 2;
    ResourceData coin;
    // The quote, the line break and the control character all need escaping in JSON, so a writer
    // that escapes differently from JsonUtility fails the comparison.
    coin.Name = "Coin \"gold\"\n\x01";
    coin.Type = ResourceType::Coin;
    coin.Count = 12;
    data.ResourceInventory = {coin};
    data.ResourcesOpened = {true, false};
    data.NodeInt = {-1, 0, 20};
    data.HiredWorkers = {CharacterType::Farmer};
    PlayerSave save(kKey);
    save.Save(data, 0.0);
    EXPECT_EQ(store().GetString(kKey), engine::JsonUtility::ToJson(data));

    // Written straight to the store, so any write by the save object would replace it and be
    // noticed.
    store().SetString(kKey, "changed behind the game's back");
    // The data equals what was last saved, so nothing is written. The comparison is therefore with
    // the last save and not with what the store holds now.
    save.Save(data, 1.0);
    EXPECT_EQ(store().GetString(kKey), "changed behind the game's back") << "nothing to write";
    // A single count inside a nested record is enough to count as a change.
    data.ResourceInventory[0].Count = 13;
    save.Save(data, 2.0);
    EXPECT_EQ(store().GetString(kKey), engine::JsonUtility::ToJson(data));
}

}  // namespace player_save_test

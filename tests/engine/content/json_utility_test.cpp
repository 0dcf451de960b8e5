/*
 * Checks that a record is written as JSON text and that such text can be laid over an existing
 * record. Progress describes its fields once, and both directions use that description. Reading is
 * tolerant: a bad value costs a warning and leaves its field alone, while text that is not a JSON
 * object is rejected before the record is touched.
 */
#include <gtest/gtest.h>

#include "engine/content/json_utility.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace json_utility_test {

// The values are spelled out because they are what gets written: Stone appears in the text as 1,
// so renumbering changes what saved text means.
enum class Kind { Coin = 0, Stone = 1 };

struct Item {
    Kind type = Kind::Coin;
    int count = 0;
    template <class B>
    static void Describe(B& t) {
        t.Field("type", &Item::type);
        t.Field("count", &Item::count);
    }
};

class Progress : public engine::Record {
public:
    int Level = 1;
    std::vector<Item> Inventory;
    float Speed = 0.1f;
    bool Seen = false;
    std::string Name = "hamlet";
    engine::Ref<engine::Object> Target;
    // The order of these calls is the order of the keys in the output, which the first test
    // compares as exact text.
    template <class B>
    static void Describe(B& t) {
        t.Field("Level", &Progress::Level);
        t.Field("Inventory", &Progress::Inventory);
        t.Field("Speed", &Progress::Speed);
        t.Field("Seen", &Progress::Seen);
        t.Field("Name", &Progress::Name);
        t.Field("Target", &Progress::Target);
    }
};

TEST(JsonUtility, WritesFieldsByNameInDeclarationOrder) {
    Progress p;
    p.Inventory = {{Kind::Coin, 39}, {Kind::Stone, 2}};
    // An unset reference is written with the id 0, and the float 0.1f must come out as 0.1 without
    // the extra digits of its binary value.
    EXPECT_EQ(engine::JsonUtility::ToJson(p),
              R"({"Level":1,"Inventory":[{"type":0,"count":39},{"type":1,"count":2}],)"
              R"("Speed":0.1,"Seen":false,"Name":"hamlet","Target":{"instanceID":0}})");
    engine::World world;
    engine::Object& o = world.CreateObject("target");
    p.Target = &o;
    EXPECT_NE(engine::JsonUtility::ToJson(p).find(
                  "\"Target\":{\"instanceID\":" + std::to_string(o.GetInstanceID()) + "}"),
              std::string::npos);
}

TEST(JsonUtility, OverwriteReplacesPresentKeysAndLeavesTheRest) {
    engine::Log::SetEcho(false);
    struct Case {
        const char* text;
        int level;
        std::size_t items;
        const char* name;
        std::size_t warnings;
    };
    // Each record starts at level 2 with one item and the name "kept". In the third case "four" is
    // no number, so the level stays 2 with one warning, yet the name after it is still read. An
    // unknown key is passed over without a warning.
    const Case cases[] = {
        {R"({"Level": 4})", 4, 1, "kept", 0},
        {R"({"Inventory": [], "Unknown": 5})", 2, 0, "kept", 0},
        {R"({"Level": "four", "Name": "new"})", 2, 1, "new", 1},
        {R"({"Inventory": [{"type": "x"}], "Level": 3})", 3, 1, "kept", 1},
        {R"({"Target": {"instanceID": 77}})", 2, 1, "kept", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Progress p;
        p.Level = 2;
        p.Name = "kept";
        p.Inventory = {{Kind::Stone, 5}};
        auto result = engine::JsonUtility::FromJsonOverwrite(c.text, p);
        EXPECT_TRUE(result.parsed);
        EXPECT_EQ(p.Level, c.level);
        EXPECT_EQ(p.Inventory.size(), c.items);
        EXPECT_EQ(p.Name, c.name);
        EXPECT_EQ(result.warnings.size(), c.warnings);
    }
    engine::Log::SetEcho(true);
}

TEST(JsonUtility, TextThatIsNotAnObjectChangesNothing) {
    // Some of these do not parse at all, while [1, 2] and null are valid JSON of the wrong kind;
    // both sorts must leave the level at 9.
    for (const char* text : {"", "{\"Level\": ", "[1, 2]", "null", "garbage"}) {
        Progress p;
        p.Level = 9;
        auto result = engine::JsonUtility::FromJsonOverwrite(text, p);
        EXPECT_FALSE(result.parsed) << text;
        EXPECT_FALSE(result.error.empty());
        EXPECT_EQ(p.Level, 9);
    }
}

TEST(JsonUtility, WrittenTextReadsBackToTheSameRecord) {
    Progress a;
    a.Level = 5;
    a.Speed = 2.25f;
    a.Seen = true;
    a.Inventory = {{Kind::Stone, 3}};
    Progress b;
    ASSERT_TRUE(engine::JsonUtility::FromJsonOverwrite(engine::JsonUtility::ToJson(a), b).parsed);
    // Progress has no comparison of its own, so the two records are compared by their text. 2.25
    // is exact in binary, so rounding plays no part.
    EXPECT_EQ(engine::JsonUtility::ToJson(a), engine::JsonUtility::ToJson(b));
}

}  // namespace json_utility_test

/*
 * Writes JSON files into a temporary folder, loads them through Resources and SceneManager, and
 * checks the objects, assets and error messages that come out. The fixture registers the types
 * once for the suite, then before each test points the content root at that test's own folder and
 * writes one asset and one template there. A test adds the files it needs before the load that
 * reads them. The content root, the cache and the log's echo are shared by the whole process, so
 * what one test sets has to be undone before the next.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/content/resources.h"
#include "engine/content/scene_manager.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "support/recorder.h"
#include "support/temp_dir.h"

namespace content_test {

// The members count from 0, and the worker template relies on it: its slot says "kind": 1 and is
// expected to load as Stone. Reordering them changes what such numbers mean, while names such as
// "Stone" keep working.
enum class Kind { Wood, Stone, Wheat };

// A shared configuration asset.
class Tuning : public engine::Asset {
public:
    // The defaults differ from the 4.5 and Stone in Fast.json, so a field that was never read
    // shows up in a test.
    float speed = 1.0f;
    Kind kind = Kind::Wood;
    template <class B>
    static void Describe(B& type) {
        // The strings are the keys content files use; renaming a member is free, renaming a string
        // breaks the files.
        type.Field("speed", &Tuning::speed);
        type.Field("kind", &Tuning::kind);
    }
};

// A plain struct with its own description can be an element of a list field. Errors inside it are
// named by the whole path, such as slots[0].count.
struct Slot {
    int count = 0;
    Kind kind = Kind::Wood;
    template <class B>
    static void Describe(B& type) {
        type.Field("count", &Slot::count);
        type.Field("kind", &Slot::kind);
    }
};

// A component with one field of every kind content can hold.
class Holder : public engine::Component {
public:
    int number = 0;
    std::string label;
    glm::vec3 offset{0.0f};
    engine::Color tint;
    std::vector<Slot> slots;
    // Written in JSON as a "ref" holding a path of object names, such as Body/Axe. An instance of
    // a template has to get a reference to its own Axe, which the instantiation test checks.
    engine::Ref<engine::Object> target;
    // A reference to a component adds its type name after the path: Body#Recorder is the Recorder
    // on the object Body.
    engine::Ref<test::Recorder> recorder;
    std::vector<engine::Ref<engine::Object>> marks;
    // Assets are held by shared pointer, so copying a Holder copies the pointer and every copy
    // sees the same Tuning.
    std::shared_ptr<Tuning> tuning;
    template <class B>
    static void Describe(B& type) {
        type.Field("number", &Holder::number);
        type.Field("label", &Holder::label);
        type.Field("offset", &Holder::offset);
        type.Field("tint", &Holder::tint);
        type.Field("slots", &Holder::slots);
        type.Field("target", &Holder::target);
        type.Field("recorder", &Holder::recorder);
        type.Field("marks", &Holder::marks);
        type.Field("tuning", &Holder::tuning);
    }
};

class Content : public ::testing::Test {
protected:
    // Runs once, before the first test of the suite. Registration has to come before any load,
    // because content names its component and asset types by these strings.
    static void SetUpTestSuite() {
        test::RegisterTestTypes();
        engine::Types::Register<Tuning>("Tuning");
        engine::Types::Register<Holder>("Holder");
        // Besides allowing names in JSON, this list sets which numbers are members: 1 is accepted
        // as Stone, and 12345 is refused in the bad content cases.
        engine::EnumNames<Kind>::Set(
            {{Kind::Wood, "Wood"}, {Kind::Stone, "Stone"}, {Kind::Wheat, "Wheat"}});
    }
    void SetUp() override {
        // Set before anything is loaded, so that paths such as templates/Worker resolve inside
        // this test's folder.
        engine::Resources::SetContentRoot(dir.str());
        engine::Log::Clear();
        engine::Log::SetEcho(false);
        // 4.5 has an exact binary form, so the test can compare the loaded float with ==.
        dir.Write("assets/Fast.json", R"({"type": "Tuning", "speed": 4.5, "kind": "Stone"})");
        // One Holder on the root carries a value for each of its fields. The enum is given as a
        // number here and as a name in Fast.json, so both spellings are covered.
        dir.Write("templates/Worker.json", R"({
            // comments are allowed
            "name": "Worker", "tag": "Squad", "layer": 3,
            "components": [{"type": "Holder", "number": 7, "label": "w", "offset": [1, 2, 3],
                            "tint": "#7cc36a", "slots": [{"count": 2, "kind": 1}],
                            "target": {"ref": "Body/Axe"}, "recorder": {"ref": "Body#Recorder"},
                            "marks": [{"ref": ""}, {"ref": "Body"}, null],
                            "tuning": {"asset": "assets/Fast"}}],
            "children": [{"name": "Body", "position": [0, 1, 0],
                          "components": [{"type": "Recorder", "label": "body"}],
                          "children": [{"name": "Axe", "active": false}]}]
        })");
    }
    // Runs after a failed ASSERT too, so a broken test doesn't leave its folder as the content
    // root. The cache is emptied because tests reuse the same paths with other text in the files.
    void TearDown() override {
        engine::Resources::ClearCache();
        engine::Resources::SetContentRoot(HAMLET_DEFAULT_CONTENT_DIR);
        engine::Log::SetEcho(true);
    }
    // GoogleTest builds a new fixture object for each test, so each test has its own TempDir, made
    // before SetUp and destroyed after TearDown.
    test::TempDir dir;
};

TEST_F(Content, ATemplateLoadsEveryKindOfField) {
    engine::Object& t = engine::Resources::LoadTemplate("templates/Worker");
    EXPECT_EQ(&t, &engine::Resources::LoadTemplate("templates/Worker")) << "one shared copy";
    EXPECT_EQ(t.tag(), "Squad");
    EXPECT_EQ(t.layer(), 3);
    Holder* h = t.GetComponent<Holder>();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->number, 7);
    EXPECT_EQ(h->offset, glm::vec3(1, 2, 3));
    // The tint is #7cc36a, so green is 0xc3 = 195, and 195 / 255 is about 0.765. The tolerance
    // allows for rounding in the conversion to float.
    EXPECT_NEAR(h->tint.g, 0xc3 / 255.0f, 1e-6);
    ASSERT_EQ(h->slots.size(), 1u);
    EXPECT_EQ(h->slots[0].kind, Kind::Stone);
    EXPECT_EQ(h->target->name(), "Axe");
    EXPECT_EQ(h->recorder->label, "body");
    // The null in the list keeps its place as an empty reference, so there are three marks and not
    // two.
    ASSERT_EQ(h->marks.size(), 3u);
    EXPECT_EQ(h->marks[0].get(), &t);
    EXPECT_FALSE(h->marks[2]);
    ASSERT_TRUE(h->tuning);
    EXPECT_EQ(h->tuning->speed, 4.5f);
    // Compares addresses, not contents: loading the asset by its path must give the very object
    // the template points to.
    EXPECT_EQ(h->tuning.get(), engine::Resources::Load<Tuning>("assets/Fast").get());
}

TEST_F(Content, InstantiatePointsReferencesAtTheCopyNeverAtTheTemplate) {
    engine::World world;
    engine::Object& t = engine::Resources::LoadTemplate("templates/Worker");
    // glm's quaternion constructor takes w first, so (1, 0, 0, 0) is no rotation.
    engine::Object& a = world.Instantiate(t, {5, 0, 0}, glm::quat(1, 0, 0, 0));
    engine::Object& b = world.Instantiate(t);
    Holder* ha = a.GetComponent<Holder>();
    Holder* hb = b.GetComponent<Holder>();
    // Two copies are checked, each against its own Axe. With one copy alone, a reference left on
    // some other object of the same name would be harder to tell apart.
    EXPECT_EQ(ha->target.get(), &a.transform().Find("Body/Axe")->object());
    EXPECT_EQ(hb->target.get(), &b.transform().Find("Body/Axe")->object());
    EXPECT_EQ(ha->recorder.get(),
              a.transform().Find("Body")->object().GetComponent<test::Recorder>());
    EXPECT_EQ(ha->marks[0].get(), &a);
    EXPECT_EQ(ha->tuning, hb->tuning) << "assets stay shared";
    EXPECT_EQ(ha->slots[0].count, 2);
    EXPECT_EQ(a.transform().position(), glm::vec3(5, 0, 0));
    EXPECT_FALSE(a.transform().Find("Body/Axe")->object().activeSelf());
    // The template itself is untouched and gets no callbacks.
    EXPECT_EQ(t.GetComponent<Holder>()->target.get(), &t.transform().Find("Body/Axe")->object());
    // A template belongs to no world, even after instances of it were made in one.
    EXPECT_EQ(t.world(), nullptr);
}

TEST_F(Content, NestedTemplateInstancesTakeOverrides) {
    // The first child changes the name, the position and one field of the Holder, and adds a
    // child; the second takes the template as it is.
    dir.Write("templates/Camp.json", R"({"name": "Camp", "children": [
        {"template": "templates/Worker", "name": "Chief", "position": [3, 0, 0],
         "components": [{"type": "Holder", "number": 99}],
         "children": [{"name": "Hat"}]},
        {"template": "templates/Worker"}]})");
    engine::Object& camp = engine::Resources::LoadTemplate("templates/Camp");
    engine::Object& chief = camp.transform().Find("Chief")->object();
    EXPECT_EQ(chief.transform().localPosition(), glm::vec3(3, 0, 0));
    EXPECT_EQ(chief.GetComponent<Holder>()->number, 99);
    EXPECT_EQ(chief.GetComponent<Holder>()->label, "w") << "fields not overridden stay";
    // The path Body/Axe was written relative to the worker, and must still be resolved from Chief,
    // not from Camp, once the worker is nested.
    EXPECT_EQ(chief.GetComponent<Holder>()->target.get(),
              &chief.transform().Find("Body/Axe")->object());
    EXPECT_NE(chief.transform().Find("Hat"), nullptr);
    EXPECT_NE(camp.transform().Find("Worker"), nullptr) << "an instance keeps the template's name";
    // The Holder in the override is merged into the one the template already has. Were it added as
    // a second component, the count would be 2.
    EXPECT_EQ(chief.components().size(), 1u);
}

TEST_F(Content, AScenePutsItsObjectsIntoTheWorld) {
    dir.Write("scenes/build.json", R"({"scenes": ["scenes/One"]})");
    // B refers to A by name, though A is another root of the scene and not a child of B.
    dir.Write("scenes/One.json", R"({"objects": [
        {"name": "A", "components": [{"type": "Recorder", "label": "A"}]},
        {"name": "B", "components": [{"type": "Holder", "target": {"ref": "A"}}]}]})");
    engine::World world;
    engine::SceneManager::LoadSceneNow(world, engine::SceneManager::BuildList()[0]);
    // Roots keep the order of the file, so A is 0 and B is 1. This is an ASSERT because the next
    // lines index the list.
    ASSERT_EQ(world.roots().size(), 2u);
    EXPECT_EQ(world.roots()[1]->GetComponent<Holder>()->target.get(), world.roots()[0]);
    EXPECT_EQ(engine::SceneManager::activeSceneIndex(), 0);
    EXPECT_NE(world.roots()[0]->GetComponent<test::Recorder>(), nullptr);
}

// A scene is read from its file once: the next level's reload builds the same scene again
// without reading or parsing the file, and a new content folder reads it anew.
TEST_F(Content, ASceneIsReadOnceForEveryLoadOfIt) {
    dir.Write("scenes/One.json", R"({"objects": [{"name": "A"}]})");
    engine::World world;
    engine::SceneManager::LoadSceneNow(world, "scenes/One");
    // The file changes behind the loader's back; the second world still getting "A" proves that
    // the file was not read again.
    dir.Write("scenes/One.json", R"({"objects": [{"name": "Edited"}]})");
    engine::World again;
    engine::SceneManager::LoadSceneNow(again, "scenes/One");
    ASSERT_EQ(again.roots().size(), 1u);
    EXPECT_EQ(again.roots()[0]->name(), "A") << "the scene was read again";
    // The folder is the same as before, yet setting the root counts as new content and drops the
    // scenes already read.
    engine::Resources::SetContentRoot(dir.str());
    engine::World fresh;
    engine::SceneManager::LoadSceneNow(fresh, "scenes/One");
    ASSERT_EQ(fresh.roots().size(), 1u);
    EXPECT_EQ(fresh.roots()[0]->name(), "Edited");
}

// Whether a content file is there is answered from one read of its folder; a file written
// after that read is found all the same.
TEST_F(Content, AFileIsFoundWhereverItWasWrittenAndOnlyThere) {
    struct Case {
        const char* path;
        bool writtenLater;  // after its folder has been looked in
        bool found;
    };
    // The order matters: assets/Fast and assets/Slow make the loader look in the assets folder
    // before assets/Late is written there. For later/Late, the folder itself does not exist at the
    // first look.
    const Case cases[] = {
        {"assets/Fast", false, true},
        {"assets/Slow", false, false},
        {"assets/Late", true, true},
        {"nowhere/Fast", false, false},
        {"later/Late", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        if (c.writtenLater) {
            // This look must come before the write. It puts the folder's listing, without the
            // file, in the loader's hands, and a "not there" answer must not stick.
            EXPECT_EQ(engine::Resources::FindFile(c.path), "") << "not written yet";
            dir.Write(std::string(c.path) + ".json", R"({"type": "Tuning"})");
        }
        const std::string file = engine::Resources::FindFile(c.path);
        EXPECT_EQ(file, c.found ? engine::Resources::FilePath(c.path) : "");
        if (c.found) {
            // The path found must lead to a file that loads, not merely to one with the right
            // name.
            EXPECT_NO_THROW(engine::Resources::LoadAsset(c.path));
        }
    }
}

// A file is read whole whatever its size says: empty, or a system file whose size reads 0.
TEST_F(Content, ReadingAFileTakesAllOfItOrSaysItCannot) {
    dir.Write("empty.json", "");
    EXPECT_EQ(engine::Resources::ReadText((dir.path() / "empty.json").string()), "");
    // Needs Linux's /proc. A reader that sized its buffer by the reported file size would return
    // nothing here.
    EXPECT_NE(engine::Resources::ReadText("/proc/self/status").find("VmRSS:"), std::string::npos);
    const std::string big(100000, 'x');
    dir.Write("big.json", big);
    EXPECT_EQ(engine::Resources::ReadText((dir.path() / "big.json").string()), big);
    // The first path is a folder: on Linux that can be opened for reading and fails only when
    // read, while the missing file fails on opening. Both must end in the same message.
    for (const std::string& bad : {dir.str() + "/assets", dir.str() + "/missing.json"}) {
        SCOPED_TRACE(bad);
        try {
            engine::Resources::ReadText(bad);
            ADD_FAILURE() << "read";
        } catch (const engine::ContentError& e) {
            EXPECT_EQ(std::string(e.what()), bad + ": cannot be read");
        }
    }
}

// Children nested `depth` levels deep.
std::string DeepTemplate(int depth) {
    // The first loop leaves one object and one list open per level and the second closes them. A
    // depth of 1 gives {"name": "R", "children": [{"name": "C"}]}.
    std::string text = R"({"name": "R")";
    for (int i = 0; i < depth; ++i) text += R"(, "children": [{"name": "C")";
    for (int i = 0; i < depth; ++i) text += "}]";
    return text + "}";
}

struct BadCase {
    const char* name;
    // Only a pointer: a text built at run time has to outlive the table.
    const char* text;
    const char* expected[3];  // pieces the message must hold: file, path, field / cause
};

TEST_F(Content, BadContentNamesTheFileThePathAndTheField) {
    // Kept in a local because the table stores only its c_str(). Five levels over the limit leave
    // no doubt, whether or not the root is counted as a level.
    const std::string deep = DeepTemplate(engine::Resources::kMaxNesting + 5);
    // The out-of-range numbers differ in form: 18446744073709551615 is 2^64 - 1 and fits only an
    // unsigned integer, 9223372036854775808 is one past the largest signed 64-bit value, and 1e30
    // has an exponent. All must be reported as range errors. The template that includes itself
    // must be reported too, rather than loaded without end.
    const BadCase cases[] = {
        {"unknown type",
         R"({"name": "R", "children": [{"name": "C", "components": [{"type": "Nope"}]}]})",
         {"Bad.json", "\"R/C\"", "unknown component type \"Nope\""}},
        {"unknown field",
         R"({"name": "R", "components": [{"type": "Holder", "numbr": 1}]})",
         {"Bad.json", "\"R\"", "field \"numbr\""}},
        {"wrong value type",
         R"({"name": "R", "components": [{"type": "Holder", "number": "7"}]})",
         {"Bad.json", "field \"number\"", "expected a whole number"}},
        {"nested wrong type",
         R"({"name": "R", "components": [{"type": "Holder", "slots": [{"count": 1.5}]}]})",
         {"Bad.json", "field \"slots[0].count\"", "fraction"}},
        {"dangling reference",
         R"({"name": "R", "components": [{"type": "Holder", "target": {"ref": "Gone"}}]})",
         {"Bad.json", "field \"target\"", "\"Gone\" names no object"}},
        {"missing asset",
         R"({"name": "R", "components": [{"type": "Holder", "tuning": {"asset": "assets/None"}}]})",
         {"Bad.json", "field \"tuning\"", "None.json: cannot be read"}},
        {"not JSON", R"({"name": "R",)", {"Bad.json", "not valid JSON", ""}},
        {"unknown object key",
         R"({"name": "R", "colour": 1})",
         {"Bad.json", "\"R\"", "field \"colour\""}},
        {"self include",
         R"({"name": "R", "children": [{"template": "templates/Bad"}]})",
         {"Bad.json", "includes itself", ""}},
        {"bad enum name",
         R"({"name": "R", "components": [{"type": "Holder", "slots": [{"kind": "Gold"}]}]})",
         {"Bad.json", "\"Gold\" is not a member", ""}},
        {"enum number outside its members",
         R"({"name": "R", "components": [{"type": "Holder", "slots": [{"kind": 12345}]}]})",
         {"Bad.json", "field \"slots[0].kind\"", "12345 is not a member"}},
        {"whole number beyond 64 bits",
         R"({"name": "R", "components": [{"type": "Holder", "number": 18446744073709551615}]})",
         {"Bad.json", "field \"number\"", "out of range"}},
        {"2^63 exactly",
         R"({"name": "R", "components": [{"type": "Holder", "number": 9223372036854775808}]})",
         {"Bad.json", "field \"number\"", "out of range"}},
        {"1e30 is out of range, not a fraction",
         R"({"name": "R", "components": [{"type": "Holder", "number": 1e30}]})",
         {"Bad.json", "field \"number\"", "out of range"}},
        {"a float beyond a float's range",
         R"({"name": "R", "position": [1e300, 0, 0]})",
         {"Bad.json", "field \"position\"", "out of range"}},
        {"children nested deeper than the limit",
         deep.c_str(),
         {"Bad.json", "nest deeper than", ""}},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case is written to the same path, so nothing kept from the turn before may answer
        // for it.
        engine::Resources::ClearCache();
        dir.Write("templates/Bad.json", c.text);
        try {
            engine::Resources::LoadTemplate("templates/Bad");
            // Reached only when the load did not throw. The failure is recorded and the loop goes
            // on to the other cases.
            ADD_FAILURE() << "loaded without an error";
        } catch (const engine::ContentError& e) {
            std::string message = e.what();
            for (const char* piece : c.expected)
                EXPECT_NE(message.find(piece), std::string::npos) << message;
        }
    }
    EXPECT_THROW(engine::Resources::LoadTemplate("templates/Missing"), engine::ContentError);
}

TEST_F(Content, CheckingReportsEveryErrorOfEveryFile) {
    // Holds three errors: an unknown field, a label of the wrong type and an unknown component
    // type. Reporting all three means the check goes on after the first, within a component and
    // past it.
    dir.Write("templates/Two.json", R"({"name": "R", "components": [
        {"type": "Holder", "numbr": 1, "label": 5}, {"type": "Nope"}]})");
    dir.Write("assets/Broken.json", R"({"type": "Tuning", "speed": "fast"})");
    dir.Write("scenes/Empty.json", R"({"objects": []})");
    dir.Write("scenes/build.json", R"({"scenes": ["scenes/Empty"]})");
    auto errors = engine::Resources::CheckAll();
    // Three from Two.json and one from Broken.json make 4. The empty scene, the build list and the
    // fixture's own two files are valid and must add none.
    ASSERT_EQ(errors.size(), 4u);
    std::string all;
    for (auto& e : errors) all += e + "\n";
    EXPECT_NE(all.find("numbr"), std::string::npos) << all;
    EXPECT_NE(all.find("\"label\""), std::string::npos) << all;
    EXPECT_NE(all.find("Nope"), std::string::npos) << all;
    EXPECT_NE(all.find("Broken.json"), std::string::npos) << all;
}

}  // namespace content_test

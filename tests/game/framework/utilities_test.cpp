// The framework's small helpers: lists, enumeration names, the type-keyed store,
// commands, singletons and fields by name.

#include <gtest/gtest.h>

#include <set>

#include "engine/core/random.h"
#include "game/framework/collection_extensions.h"
#include "game/framework/command_processor.h"
#include "game/framework/orvell_extensions.h"
#include "game/framework/reflection_extensions.h"
#include "game/framework/singleton.h"
#include "game/framework/type_repository.h"
#include "probes.h"

namespace utilities_test {

using Tessam::CollectionExtensions;
using Tessam::EGamestate;
using Tessam::OrvellExtensions;

class Utilities : public probe::FrameworkTest {};

TEST_F(Utilities, PushKeepsTheNewestItemsUpToMaxCount) {
    struct Case {
        std::vector<int> before;
        int maxCount;
        std::vector<int> after;
    };
    // A list shorter than maxCount just grows. Otherwise the first item goes and 9 lands at index
    // maxCount - 1: with five items and a maxCount of 3, 1 is dropped, 2 and 3 move up, 9 takes
    // index 2, and 4 and 5 keep their places.
    const Case cases[] = {
        {{1, 2}, 3, {1, 2, 9}},
        {{1, 2, 3}, 3, {2, 3, 9}},
        {{1, 2, 3, 4, 5}, 3, {2, 3, 9, 4, 5}},  // items beyond maxCount - 1 stay
        {{1}, 1, {9}},
    };
    for (const Case& c : cases) {
        std::vector<int> list = c.before;
        CollectionExtensions::Push(list, 9, c.maxCount);
        EXPECT_EQ(list, c.after);
    }
    std::vector<int> list{1};
    // With a maxCount of 0 there is no place for the new item, so the call throws.
    EXPECT_THROW(CollectionExtensions::Push(list, 9, 0), std::out_of_range);
}

TEST_F(Utilities, GetRandomDrawsInsideItsRange) {
    const std::vector<int> items{10, 11, 12, 13, 14};
    // A fixed seed makes the draws repeatable, and 200 of them are plenty to hit all three
    // possible indices.
    engine::Random::Seed(7);
    std::set<int> seen;
    for (int i = 0; i < 200; ++i) {
        int index = -1;
        // The chosen position comes back through index. With 2 and 0 as the last arguments the
        // draws cover positions 2 to 4, the tail of the five items.
        int item = CollectionExtensions::GetRandom(items, index, 2, 0);
        EXPECT_EQ(item, items[static_cast<std::size_t>(index)]);
        seen.insert(index);
    }
    EXPECT_EQ(seen, (std::set<int>{2, 3, 4}));
    const std::vector<int> empty;
    EXPECT_THROW(CollectionExtensions::GetRandom(empty), std::out_of_range);
    EXPECT_THROW(CollectionExtensions::GetRandom(items, 5, 9), std::out_of_range);
}

TEST_F(Utilities, EnumerationNamesAndRanges) {
    EXPECT_EQ(OrvellExtensions::GetName(EGamestate::CurrencyShared), "CurrencyShared");
    // A value without a name gives an empty string and no exception.
    EXPECT_EQ(OrvellExtensions::GetName(static_cast<EGamestate>(7)), "");
    EXPECT_EQ(OrvellExtensions::GetNames(std::vector{EGamestate::Loading, EGamestate::Result}),
              (std::vector<std::string>{"Loading", "Result"}));
    for (int i = 0; i < 50; ++i) {
        float v = OrvellExtensions::FromMinMax({2.0f, 3.0f});
        EXPECT_GE(v, 2.0f);
        EXPECT_LE(v, 3.0f);
    }
}

TEST_F(Utilities, SceneLookupsPreferALiveField) {
    probe::PoolTag loose;  // on no object: the search must not keep it
    probe::PoolTag* found = &loose;
    // With no tag in the scene the search overwrites the pointer with null, so callers must check
    // it afterwards.
    OrvellExtensions::FindOnScene(found);
    EXPECT_EQ(found, nullptr);
    auto& a = world->CreateObject("A").AddComponent<probe::PoolTag>();
    auto& b = world->CreateObject("B").AddComponent<probe::PoolTag>();
    OrvellExtensions::FindOnScene(found);
    // Two objects match now, and the one created first is returned.
    EXPECT_EQ(found, &a);
    // A live reference wins over the search, which would have given A; only the empty reference
    // falls back to it.
    EXPECT_EQ(OrvellExtensions::FindOrUse(engine::Ref<probe::PoolTag>(b)), &b);
    EXPECT_EQ(OrvellExtensions::FindOrUse(engine::Ref<probe::PoolTag>()), &a);
}

struct Base {
    virtual ~Base() = default;
    int value = 0;
};
// Both are empty, since the repository tells them apart by class alone.
struct Speed : Base {};
struct Armor : Base {};

TEST_F(Utilities, TypeRepositoryKeysByTheClassNamed) {
    Tessam::TypeRepository<Base> repo;
    auto first = std::make_shared<Speed>();
    repo.OverrideData(first);
    EXPECT_FALSE(repo.HasType<Speed>());  // override never adds
    repo.TryCreateData(first);
    repo.TryCreateData(std::make_shared<Speed>());
    EXPECT_EQ(repo.Get<Speed>(), first);  // the first value stays
    auto second = std::make_shared<Speed>();
    repo.OverrideData(second);
    EXPECT_EQ(repo.Get<Speed>(), second);
    // Stored under the class named in the call, not the value's class.
    repo.TryCreateData<Base>(std::make_shared<Armor>());
    // The Armor value sits under the key Base, so asking for Armor finds nothing and Get throws.
    EXPECT_TRUE(repo.HasType<Base>());
    EXPECT_FALSE(repo.HasType<Armor>());
    EXPECT_THROW(repo.Get<Armor>(), std::out_of_range);
    repo.Remove<Speed>();
    EXPECT_FALSE(repo.HasType<Speed>());
    // A given store is shared, not copied.
    auto store = std::make_shared<Tessam::TypeRepository<Base>::Store>();
    // Both repositories hold the same store, so what one adds the other can read at once.
    Tessam::TypeRepository<Base> a(store), b(store);
    a.TryCreateData(first);
    EXPECT_EQ(b.Get<Speed>(), first);
}

// Writes to a log it does not own, so the log must outlive the command; the test declares it
// before the processor, which is then destroyed first.
struct Step : Tessam::ICommand {
    std::string name;
    std::vector<std::string>& log;
    Step(std::string n, std::vector<std::string>& l) : name(std::move(n)), log(l) {}
    void Execute() override { log.push_back("do " + name); }
    void Undo() override { log.push_back("undo " + name); }
};

TEST_F(Utilities, UndoTakesBackTheOldestCommand) {
    std::vector<std::string> log;
    Tessam::CommandProcessor commands(1);
    commands.Process(std::make_shared<Step>("A", log));
    commands.Process(std::make_shared<Step>("B", log));
    // Commands are taken back from the front of the history: A, done first, is undone first, then
    // B.
    commands.Undo();
    commands.Undo();
    commands.Undo();  // empty: nothing
    EXPECT_EQ(log, (std::vector<std::string>{"do A", "do B", "undo A", "undo B"}));
}

// Passing the class itself as the template argument gives Keeper and Chief an instance pointer of
// their own.
class Keeper : public Tessam::DontDestroySingleton<Keeper> {};
class Chief : public Tessam::Singleton<Chief> {};

TEST_F(Utilities, SingletonsKeepTheFirstInstance) {
    auto& first = world->CreateObject("First").AddComponent<Chief>();
    auto& second = world->CreateObject("Second").AddComponent<Chief>();
    EXPECT_EQ(Chief::Instance(), &first);
    EXPECT_TRUE(second.isActiveAndEnabled());  // lives on, unregistered
    world->Destroy(first.object());
    Frames(1);
    EXPECT_EQ(Chief::Instance(), nullptr);  // a destroyed instance counts as none
}

TEST_F(Utilities, ADontDestroySingletonSurvivesLoadsAndLaterCopiesDestroyThemselves) {
    engine::Types::Register<Keeper>("Keeper");
    auto& first = world->CreateObject("First").AddComponent<Keeper>();
    engine::Object& second = world->CreateObject("Second");
    second.AddComponent<Keeper>();
    EXPECT_EQ(Keeper::Instance(), &first);
    // The later copy marks its whole object for destruction, not just the component, and the
    // object lasts until the pending destruction is carried out.
    EXPECT_TRUE(second.destroyPending());
    world->RequestSceneLoad(
        [](engine::World& w) { w.CreateObject("Copy").AddComponent<Keeper>(); });
    // The load is only requested above. These frames carry it out and then remove the copy, which
    // found First already registered.
    Frames(2);
    EXPECT_EQ(Keeper::Instance(), &first);
    EXPECT_EQ(world->Find("Copy"), nullptr);
}

TEST_F(Utilities, FieldsByNameIncludeInheritedOnes) {
    engine::Object& o = world->CreateObject("System");
    auto& p = o.AddComponent<probe::Probe<1>>();
    p.label = "north";
    using Tessam::ReflectionExtensions;
    // The player field is declared in the base class and found through the derived type. An
    // unknown name gives null here, whereas fetching its text below throws.
    EXPECT_NE(ReflectionExtensions::GetFieldRecursive(*p.GetTypeInfo(), "player"), nullptr);
    EXPECT_EQ(ReflectionExtensions::GetFieldRecursive(*p.GetTypeInfo(), "speed"), nullptr);
    EXPECT_EQ(ReflectionExtensions::FetchField<std::string>(p, "label"), "north");
    EXPECT_EQ(ReflectionExtensions::FetchFieldText(p, "throwOnUpdate"), "false");
    ReflectionExtensions::SetFieldText(p, "throwOnUpdate", "true");
    EXPECT_TRUE(p.throwOnUpdate);
    EXPECT_THROW(ReflectionExtensions::FetchFieldText(p, "speed"), std::out_of_range);
    // Text that does not suit the field's type is refused: 3 is not turned into the string "3".
    EXPECT_THROW(ReflectionExtensions::SetFieldText(p, "label", "3"), engine::ContentError);
}

}  // namespace utilities_test

// Object pools: filling, taking, returning, growth and the emptying for a scene change.

#include <gtest/gtest.h>

#include "game/framework/pool_installer.h"
#include "game/framework/pooling/pool.h"
#include "game/framework/pooling/pooling_system.h"
#include "probes.h"

namespace pooling_system_test {

using Tessam::PoolingData;
using Tessam::Pooling::IPoolData;
using Tessam::Pooling::PoolingSystem;

// Loads both templates after the base fixture has set the content root, since their paths are
// resolved under it. Pools are looked up by template name, so "Coin" and "Gem" in the tests are
// the names of these two objects.
class Pools : public probe::FrameworkTest {
protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        coin = &engine::Resources::LoadTemplate("framework_test/Coin");
        gem = &engine::Resources::LoadTemplate("framework_test/Gem");
    }
    // The default for dontDestroy describes a pool that Clear forgets; pass true for one that must
    // outlive it.
    std::shared_ptr<IPoolData> Data(engine::Object& prefab, int capacity, bool dontDestroy = false,
                                    float poolTime = 0.0f) {
        return std::make_shared<PoolingData>(prefab, capacity, dontDestroy, poolTime);
    }
    engine::Object* coin = nullptr;
    engine::Object* gem = nullptr;
};

TEST_F(Pools, ACapacityOfZeroTakesTheBaseCapacity) {
    struct Case {
        int initCapacity;
        std::size_t expected;
    };
    // Coin asks for 0 copies and so takes the base capacity: 0 and -3 both fall back to 16, while
    // 1 and 5 are used as given. Gem names its own 2 and is unaffected by the base.
    for (const Case c : {Case{0, 16}, Case{-3, 16}, Case{1, 1}, Case{5, 5}}) {
        SCOPED_TRACE(c.initCapacity);
        // Without a reset, the second case would find Coin already registered with 16 copies and
        // its own Init would change nothing.
        FreshCase();
        PoolingSystem::Init({Data(*coin, 0), Data(*gem, 2)}, c.initCapacity);
        EXPECT_EQ(PoolingSystem::IdleCount("Coin"), c.expected);
        EXPECT_EQ(PoolingSystem::IdleCount("Gem"), 2u);
    }
}

TEST_F(Pools, IdleCopiesAreInactiveUnderTheGroupAndCarryTheTemplateName) {
    PoolingSystem::InitPool(*coin, 2, false, 0.0f);
    engine::Object* group = PoolingSystem::Group("Coin");
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->name(), "[POOL] Coin group");
    ASSERT_EQ(group->transform().childCount(), 2u);
    engine::Object& idle = group->transform().GetChild(0)->object();
    EXPECT_EQ(idle.name(), "Coin");
    EXPECT_FALSE(idle.activeSelf());

    // Taking a copy switches it on and detaches it from the group; returning it undoes both. The
    // copy counts as busy in between, so the idle count falls and then climbs back to 2.
    engine::Object& out = PoolingSystem::GetObject(*coin);
    EXPECT_TRUE(out.activeSelf());
    EXPECT_EQ(out.transform().parent(), nullptr);
    EXPECT_EQ(PoolingSystem::BusyCount("Coin"), 1u);
    PoolingSystem::Pool(out);
    EXPECT_FALSE(out.activeSelf());
    EXPECT_EQ(out.transform().parent(), &group->transform());
    EXPECT_EQ(PoolingSystem::IdleCount("Coin"), 2u);
}

TEST_F(Pools, TakingMoreThanThePoolHoldsAddsOneCopyPerRequest) {
    PoolingSystem::InitPool(*coin, 2, false, 0.0f);
    std::vector<engine::Object*> taken;
    // Starting from two idle copies, the first take leaves one and the second none. Takes three to
    // five find nothing idle, so a new copy is made and goes straight out: idle stays at 0 and
    // busy ends at 5.
    for (int i = 0; i < 5; ++i) {
        taken.push_back(&PoolingSystem::GetObject(*coin));
        EXPECT_EQ(PoolingSystem::IdleCount("Coin"), 0u + (i < 1 ? 1u : 0u));
    }
    EXPECT_EQ(PoolingSystem::BusyCount("Coin"), 5u);
    for (auto* o : taken) PoolingSystem::Pool(*o);
    EXPECT_EQ(PoolingSystem::IdleCount("Coin"), 5u);  // it never shrinks
    // First in, first out: the oldest idle copy goes first.
    EXPECT_EQ(&PoolingSystem::GetObject(*coin), taken[0]);
}

TEST_F(Pools, OnlyTheFirstDescriptionOfATemplateNameIsRegistered) {
    // The name is the key, so the second Coin entry is dropped along with its capacity of 7, and
    // so is the later InitPool with 9, although its other settings differ too.
    PoolingSystem::Init({Data(*coin, 2), Data(*coin, 7)}, 0);
    EXPECT_EQ(PoolingSystem::IdleCount("Coin"), 2u);
    PoolingSystem::InitPool(*coin, 9, true, 0.0f);
    EXPECT_EQ(PoolingSystem::IdleCount("Coin"), 2u);
}

TEST_F(Pools, WrongTakesAndReturnsAreLookupErrorsThatChangeNothing) {
    PoolingSystem::InitPool(*coin, 1, false, 0.0f);
    // Shares the pool's name but never came out of it, which shows that a matching name is not
    // enough for a return.
    engine::Object& stranger = world->CreateObject("Coin");
    EXPECT_THROW(PoolingSystem::GetObject(*gem), std::out_of_range);
    EXPECT_THROW(PoolingSystem::Pool(stranger), std::out_of_range);  // never taken
    engine::Object& out = PoolingSystem::GetObject(*coin);
    PoolingSystem::Pool(out);
    EXPECT_THROW(PoolingSystem::Pool(out), std::out_of_range);  // returned twice
    EXPECT_EQ(PoolingSystem::IdleCount("Coin"), 1u);
    // A class that is not among the pool's components takes nothing out.
    probe::PoolTag* tag = nullptr;
    EXPECT_THROW(PoolingSystem::GetComponent(*coin, tag), std::out_of_range);
    // The request failed without leaving a copy marked as taken.
    EXPECT_EQ(PoolingSystem::BusyCount("Coin"), 0u);
}

TEST_F(Pools, ComponentsOfTheDescriptionAreHandedOut) {
    // This pool comes from an asset that lists its components, unlike the pools made from a bare
    // template. The call takes a copy out and points tag, null until then, at the component on it.
    auto pool = engine::Resources::Load<Tessam::Pooling::Pool>("framework_test/pools/Coin");
    PoolingSystem::InitPool(pool);
    probe::PoolTag* tag = nullptr;
    PoolingSystem::GetComponent(*coin, tag);
    ASSERT_NE(tag, nullptr);
    EXPECT_TRUE(tag->object().activeSelf());
    EXPECT_EQ(tag->object().name(), "Coin");
}

TEST_F(Pools, APoolTimeReturnsTheCopyAndALateAutomaticReturnFailsQuietly) {
    PoolingSystem::InitPool(*coin, 1, false, 0.05f);
    engine::Object& out = PoolingSystem::GetObject(*coin);
    // Three frames of 1/60 s add up to just 0.05 s, so a fourth keeps the check off the exact
    // limit, where rounding could decide it.
    Frames(4);  // 0.067 s
    EXPECT_FALSE(out.activeSelf());
    EXPECT_EQ(PoolingSystem::BusyCount("Coin"), 0u);

    // Returned by hand first: the automatic return still comes and fails, logged.
    engine::Object& again = PoolingSystem::GetObject(*coin);
    PoolingSystem::Pool(again);
    Frames(4);
    // The late return ends up as one log entry and does not throw out of Frames. One idle copy
    // means the object was not queued a second time.
    EXPECT_EQ(Errors(), 1u);
    EXPECT_EQ(PoolingSystem::IdleCount("Coin"), 1u);
}

TEST_F(Pools, ClearKeepsSurvivingPoolsWithEveryCopyBackAndForgetsTheOthers) {
    PoolingSystem::Init({Data(*coin, 2), Data(*gem, 2, true)}, 0);
    // One copy of either pool is out when Clear runs, so the test covers busy copies as well as
    // idle ones.
    PoolingSystem::GetObject(*coin);
    engine::Object& outGem = PoolingSystem::GetObject(*gem);
    engine::Object* gemGroup = PoolingSystem::Group("Gem");

    PoolingSystem::Clear();
    EXPECT_FALSE(PoolingSystem::HasPool("Coin"));
    EXPECT_TRUE(PoolingSystem::HasPool("Gem"));
    EXPECT_EQ(PoolingSystem::BusyCount("Gem"), 0u);
    EXPECT_EQ(PoolingSystem::IdleCount("Gem"), 2u);
    EXPECT_FALSE(outGem.activeSelf());

    // A second Init leaves the survivor as it is and fills the other anew.
    PoolingSystem::Init({Data(*coin, 2), Data(*gem, 5, true)}, 0);
    // The same group object and still two copies: the new capacity of 5 has no effect on a pool
    // that is already registered.
    EXPECT_EQ(PoolingSystem::Group("Gem"), gemGroup);
    EXPECT_EQ(PoolingSystem::IdleCount("Gem"), 2u);
    EXPECT_EQ(PoolingSystem::IdleCount("Coin"), 2u);
}

TEST_F(Pools, TheInstallerLoadsEveryPoolUnderItsFolderOnlyWhenSwitchedOn) {
    for (bool use : {false, true}) {
        SCOPED_TRACE(use);
        FreshCase();
        engine::Object& o = world->CreateObject("Pools");
        // Adding the component to an inactive object holds back its start-up until both fields are
        // set; on an active object it would run with the defaults.
        o.SetActive(false);
        auto& installer = o.AddComponent<Tessam::PoolInstaller>();
        installer.usePooling = use;
        installer.loadingPath = "framework_test/pools";
        o.SetActive(true);
        Frames(1);
        EXPECT_EQ(PoolingSystem::HasPool("Coin"), use);
        // Asking for the idle count of a name without a pool gives 0 and does not throw, which the
        // switched-off case relies on.
        EXPECT_EQ(PoolingSystem::IdleCount("Coin"), use ? 16u : 0u);  // CoinAgain ignored
        EXPECT_EQ(PoolingSystem::IdleCount("Gem"), use ? 2u : 0u);
    }
}

}  // namespace pooling_system_test

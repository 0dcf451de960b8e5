/*
 * Drives a world frame by frame and checks which callbacks run, in what order, and when objects
 * come and go. Recorder components append lines of the form label:callback to one global journal,
 * which the tests then search or compare whole. That journal and the log are shared by all the
 * tests, so the fixture clears them before each one. Several tests clear the journal again midway,
 * so that only the calls after that point count.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "support/recorder.h"

namespace lifecycle_test {

using test::LateRecorder;
using test::Recorder;
using test::TheJournal;

constexpr double kFrame = 1.0 / 60.0;

class Lifecycle : public ::testing::Test {
protected:
    void SetUp() override {
        test::RegisterTestTypes();  // a type's fields come with its registration
        TheJournal().Clear();
        engine::Log::Clear();
        engine::Log::SetEcho(false);
    }
    void TearDown() override { engine::Log::SetEcho(true); }

    // The label is set after AddComponent has returned, so a line recorded during that call cannot
    // carry it. Tests that check creation calls therefore attach the recorder while the object is
    // inactive or still in a store.
    Recorder& Add(engine::Object& o, const std::string& label) {
        auto& r = o.AddComponent<Recorder>();
        r.label = label;
        return r;
    }

    engine::World world;
};

// Builds objects in a store, as a scene load does, and hands them to the world.
struct SceneBuilder {
    engine::ObjectStore store;
    std::vector<engine::Object*> roots;

    template <class T = Recorder>
    engine::Object& Root(const std::string& label, bool active = true) {
        // The object is made in the store and not in the world, so the label is in place by the
        // time AddScene runs the creation calls.
        engine::Object& o = store.Create(label);
        o.SetActive(active);
        o.AddComponent<T>().label = label;
        roots.push_back(&o);
        return o;
    }
};

TEST_F(Lifecycle, SceneLoadRunsEveryAwakeInCallbackOrderBeforeAnyStart) {
    SceneBuilder scene;
    // Added first on purpose: it must still come last, which shows that callback order decides and
    // not the order of creation.
    scene.Root<LateRecorder>("late");
    scene.Root("a");
    scene.Root("b");
    world.AddScene(scene.store, scene.roots);
    // Creation calls happen inside the load, lower callback order first.
    EXPECT_EQ(TheJournal().Ending(":Awake"),
              (std::vector<std::string>{"a:Awake", "b:Awake", "late:Awake"}));
    EXPECT_TRUE(TheJournal().Ending(":Start").empty());

    world.Frame(kFrame);
    const auto& j = TheJournal();
    EXPECT_EQ(j.Ending(":Start"), (std::vector<std::string>{"a:Start", "b:Start", "late:Start"}));
    // With the last Awake before the first Start, a Start may rely on the other objects of its
    // scene having been set up.
    EXPECT_LT(j.IndexOf("late:Awake"), j.IndexOf("a:Start"));
    EXPECT_LT(j.IndexOf("a:OnEnable"), j.IndexOf("a:Start"));
    EXPECT_LT(j.IndexOf("late:Start"), j.IndexOf("a:Update"));
    EXPECT_LT(j.IndexOf("a:Update"), j.IndexOf("a:LateUpdate"));
    EXPECT_EQ(j.Ending(":Update"),
              (std::vector<std::string>{"a:Update", "b:Update", "late:Update"}));
}

TEST_F(Lifecycle, PhysicsStepsFollowTheFixedStepAccumulator) {
    Add(world.CreateObject("o"), "o");
    // Frames of 1/60 s against 0.02 s steps: 5 frames are 0.0833 s, so 4 steps.
    for (int i = 0; i < 5; ++i) world.Frame(kFrame);
    EXPECT_EQ(TheJournal().Count("o:FixedUpdate"), 4);
    EXPECT_EQ(TheJournal().Count("o:Update"), 5);
    // A long stall fires at most the configured number of steps.
    TheJournal().Clear();
    // One second would owe 50 steps of 0.02 s. The cap keeps a slow frame from causing so much
    // physics work that the next one is slow too.
    world.Frame(1.0);
    EXPECT_EQ(TheJournal().Count("o:FixedUpdate"), world.settings().maxPhysicsStepsPerFrame);
}

TEST_F(Lifecycle, InstantiateRunsCreationInsideTheCallAndStartBeforeTheFirstFrame) {
    engine::Object& original = world.CreateObject("original");
    original.SetActive(false);  // an inactive original gets no calls itself
    Add(original, "copy");
    world.Frame(kFrame);
    EXPECT_TRUE(TheJournal().lines.empty());

    original.SetActive(false);
    engine::ObjectStore templateStore;
    engine::Object& prototype = templateStore.Create("proto");
    // The prototype stays in its store and outside the world, so it records nothing itself. The
    // label is copied with the component, which is why the copy's lines begin with "copy".
    prototype.AddComponent<Recorder>().label = "copy";
    engine::Object& copy = world.Instantiate(prototype);
    // The whole journal is compared, so this also proves that Start has not run yet when
    // Instantiate returns.
    EXPECT_EQ(TheJournal().lines, (std::vector<std::string>{"copy:Awake", "copy:OnEnable"}));
    EXPECT_NE(copy.GetInstanceID(), prototype.GetInstanceID());
    world.Frame(kFrame);
    EXPECT_LT(TheJournal().IndexOf("copy:Start"), TheJournal().IndexOf("copy:Update"));
}

TEST_F(Lifecycle, AnInactiveObjectGetsItsCreationCallWhenFirstActivated) {
    engine::Object& parent = world.CreateObject("parent");
    parent.SetActive(false);
    // The child is active in itself and held back only by its parent, so activating the parent
    // alone must bring its Awake.
    engine::Object& child = world.CreateObject("child", &parent.transform());
    Add(child, "child");
    world.Frame(kFrame);
    EXPECT_TRUE(TheJournal().lines.empty());

    parent.SetActive(true);
    EXPECT_EQ(TheJournal().lines, (std::vector<std::string>{"child:Awake", "child:OnEnable"}));
    world.Frame(kFrame);
    EXPECT_TRUE(TheJournal().Has("child:Start"));
    EXPECT_TRUE(TheJournal().Has("child:Update"));
}

TEST_F(Lifecycle, EnableAndDisableFollowTheObjectAndTheComponent) {
    engine::Object& o = world.CreateObject("o");
    Recorder& r = Add(o, "o");
    world.Frame(kFrame);
    TheJournal().Clear();

    // Callbacks run only while both the object and the component are on. Object off gives
    // OnDisable; component off changes nothing more; object on again still leaves the component
    // off, so the journal holds one line.
    o.SetActive(false);
    r.SetEnabled(false);  // already not running: no second OnDisable
    o.SetActive(true);    // still disabled: no OnEnable
    EXPECT_EQ(TheJournal().lines, (std::vector<std::string>{"o:OnDisable"}));
    world.Frame(kFrame);
    EXPECT_FALSE(TheJournal().Has("o:Update"));

    r.SetEnabled(true);
    world.Frame(kFrame);
    // A single FixedUpdate is expected because this is the third frame: two frames make 0.033 s
    // and one step, three make 0.05 s and two steps.
    EXPECT_EQ(TheJournal().lines,
              (std::vector<std::string>{"o:OnDisable", "o:OnEnable", "o:FixedUpdate", "o:Update",
                                        "o:LateUpdate"}));
    EXPECT_EQ(TheJournal().Count("o:Start"), 0) << "Start runs once in a lifetime";
}

TEST_F(Lifecycle, DestroyTakesEffectAtTheEndOfTheFrame) {
    engine::Object& parent = world.CreateObject("parent");
    engine::Object& child = world.CreateObject("child", &parent.transform());
    Add(parent, "parent");
    Add(child, "child");
    // Refs are used because the plain references dangle once the objects are gone; a Ref can still
    // be asked whether its object exists.
    engine::Ref<engine::Object> parentRef(parent), childRef(child);
    world.Frame(kFrame);

    world.Destroy(parent);
    EXPECT_TRUE(parentRef) << "still there until the frame ends";
    EXPECT_TRUE(parent.destroyPending());
    TheJournal().Clear();
    // The mark was set between frames, so this frame must skip the parent's Update and remove the
    // objects at its end.
    world.Frame(kFrame);
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef) << "children go with their parent";
    EXPECT_FALSE(TheJournal().Has("parent:Update")) << "a destroyed object does not tick";
    EXPECT_TRUE(TheJournal().Has("parent:OnDisable"));
    EXPECT_LT(TheJournal().IndexOf("child:OnDisable"), TheJournal().IndexOf("child:OnDestroy"));
    EXPECT_TRUE(world.roots().empty());
}

TEST_F(Lifecycle, DestroyWithADelayWaitsThatManySecondsOfGameTime) {
    engine::Object& o = world.CreateObject("o");
    engine::Ref<engine::Object> ref(o);
    world.Destroy(o, 0.5f);
    // Half a second is 30 frames of 1/60 s. After 29 frames only 0.483 s have passed, so the
    // object must still exist; the two frames after that leave one to spare for rounding in the
    // summed time.
    for (int i = 0; i < 29; ++i) world.Frame(kFrame);
    EXPECT_TRUE(ref);
    world.Frame(kFrame);
    world.Frame(kFrame);
    EXPECT_FALSE(ref);
}

TEST_F(Lifecycle, DestroyingAComponentLeavesItsObject) {
    engine::Object& o = world.CreateObject("o");
    Recorder& r = Add(o, "o");
    engine::Ref<Recorder> ref(r);
    world.Frame(kFrame);
    world.Destroy(r);
    world.Frame(kFrame);
    EXPECT_FALSE(ref);
    // The object is still usable here, but the reference r is not, so the check goes through the
    // object and the Ref.
    EXPECT_EQ(o.GetComponent<Recorder>(), nullptr);
    EXPECT_TRUE(TheJournal().Has("o:OnDestroy"));
}

class Thrower : public engine::Component {
public:
    void Update() override { throw std::runtime_error("boom"); }
};

TEST_F(Lifecycle, AnExceptionEndsOnlyTheCallbackThatThrewIt) {
    engine::Object& o = world.CreateObject("o");
    o.AddComponent<Thrower>();
    // Attached to the same object after the thrower, so it would miss its Update if the exception
    // ended the object's turn or the whole pass.
    Add(o, "after");
    world.Frame(kFrame);
    world.Frame(kFrame);
    EXPECT_EQ(TheJournal().Count("after:Update"), 2);
    // One error per frame: the component stays enabled after throwing and is called again in the
    // next frame.
    EXPECT_EQ(engine::Log::Count(engine::LogLevel::Error), 2u);
    ASSERT_FALSE(engine::Log::Entries().empty());
    EXPECT_NE(engine::Log::Entries().back().message.find("boom"), std::string::npos);
}

// Changes the world from inside an Update pass: it marks its own object for destruction and
// switches another off while the pass is still going on.
class SelfDestroyer : public engine::Component {
public:
    engine::Object* other = nullptr;
    void Update() override {
        engine::Destroy(object());
        if (other) other->SetActive(false);
    }
};

TEST_F(Lifecycle, ChangesMadeDuringAPassAreSafeForTheRestOfIt) {
    engine::Object& a = world.CreateObject("a");
    engine::Object& b = world.CreateObject("b");
    // Object a was created before b, so its Update comes first and b is switched off before its
    // own turn.
    a.AddComponent<SelfDestroyer>().other = &b;
    Add(b, "b");
    world.Frame(kFrame);
    EXPECT_FALSE(TheJournal().Has("b:Update")) << "deactivated earlier in the same pass";
    EXPECT_TRUE(TheJournal().Has("b:OnDisable"));
    // Only b is left. It was deactivated, not destroyed, so it still counts as a root.
    EXPECT_EQ(world.roots().size(), 1u);
}

TEST_F(Lifecycle, ObjectsMarkedToSurviveStayAcrossASceneLoad) {
    engine::Object& keeper = world.CreateObject("keeper");
    engine::Object& child = world.CreateObject("child", &keeper.transform());
    engine::Object& other = world.CreateObject("other");
    engine::Ref<engine::Object> keeperRef(keeper), childRef(child), otherRef(other);
    world.DontDestroyOnLoad(child);  // marks the whole root
    bool built = false;
    // The request only stores the work, and the load runs inside the next Frame. The lambda
    // captures a local by reference, so that frame must run before the test returns.
    world.RequestSceneLoad([&](engine::World&) { built = true; });
    world.Frame(kFrame);
    EXPECT_TRUE(built);
    EXPECT_TRUE(keeperRef);
    EXPECT_TRUE(childRef);
    EXPECT_FALSE(otherRef);
}

TEST_F(Lifecycle, LookupsWalkTheHierarchyInOrder) {
    engine::Object& root = world.CreateObject("root");
    engine::Object& a = world.CreateObject("a", &root.transform());
    engine::Object& a1 = world.CreateObject("a1", &a.transform());
    engine::Object& b = world.CreateObject("b", &root.transform());
    Add(a1, "a1");
    Add(b, "b");
    auto& inactive = world.CreateObject("hidden", &root.transform());
    Add(inactive, "hidden");
    inactive.SetActive(false);

    // a1 lies deeper than b but is found first, because the search finishes the branch of a before
    // it moves on to b.
    EXPECT_EQ(root.GetComponentInChildren<Recorder>()->label, "a1") << "depth first";
    EXPECT_EQ(a1.GetComponentInParent<Recorder>()->label, "a1") << "the object itself first";
    EXPECT_EQ(root.GetComponentInParent<Recorder>(), nullptr);
    // The hidden object is left out unless true is passed, which raises the count from 2 to 3.
    EXPECT_EQ(root.GetComponentsInChildren<Recorder>().size(), 2u);
    EXPECT_EQ(root.GetComponentsInChildren<Recorder>(true).size(), 3u);

    auto all = world.FindObjectsOfType<Recorder>();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0]->label, "a1");
    EXPECT_EQ(all[1]->label, "b");
    EXPECT_EQ(world.Find("b"), &b);
    EXPECT_EQ(world.Find("hidden"), nullptr);
    EXPECT_EQ(root.transform().Find("a/a1"), &a1.transform());
    // The root has three children, so index 7 is past the end and must throw instead of returning
    // null.
    EXPECT_THROW(root.transform().GetChild(7), std::out_of_range);
}

TEST_F(Lifecycle, InstanceIdsAreUniqueAndRefsToleratePointerReuse) {
    std::vector<int> ids;
    for (int i = 0; i < 3; ++i) {
        engine::Object& o = world.CreateObject("o");
        ids.push_back(o.GetInstanceID());
        engine::Ref<engine::Object> ref(o);
        world.Destroy(o);
        // The object is freed before the next is created, so its memory may be used again. The old
        // Ref must report nothing, and the next object must get a new id even at the same address.
        world.Frame(kFrame);
        EXPECT_FALSE(ref);
        EXPECT_EQ(ref.InstanceID(), 0);
    }
    EXPECT_NE(ids[0], ids[1]);
    EXPECT_NE(ids[1], ids[2]);
}

}  // namespace lifecycle_test

// Trigger contacts: when enters and exits are delivered, to whom, and what callbacks may do
// in the middle of a step.

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/allocation_counter.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"

namespace engine {
namespace contacts_test {

using Events = std::vector<std::string>;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAreArray;

// Writes "Receiver enter Other" / "Receiver exit Other" for every contact callback.
class Recorder : public Component {
public:
    // Must be set before a step can deliver anything, since both callbacks write through it with
    // no null check. In these tests it points at the fixture's own `log`.
    Events* log = nullptr;
    std::string label;  // tells two recorders on one object apart
    // Optional hook for tests that change the world or throw from inside an enter. It stays empty
    // unless a test assigns it.
    std::function<void(Collider&)> onEnter;

    void OnTriggerEnter(Collider& other) override {
        // The event is written before the hook runs, so it stays recorded even when the hook
        // throws or destroys the other object.
        log->push_back(Who() + " enter " + other.object().name());
        if (onEnter) onEnter(other);
    }
    void OnTriggerExit(Collider& other) override {
        log->push_back(Who() + " exit " + other.object().name());
    }

private:
    // Labels apply to the receiver alone. The other party is always written by its object's name,
    // so a labelled recorder gives "A second enter B", and B's own line still says "B enter A".
    std::string Who() const { return label.empty() ? object().name() : label; }
};

// Shared setup: a world of its own for each test and a log that its recorders append to. The
// engine's `Log` is static, so it is cleared here to let tests count errors from zero, and its
// echo is switched back on afterwards.
class Contacts : public ::testing::Test {
protected:
    Contacts() {
        Log::SetEcho(false);
        Log::Clear();
    }
    ~Contacts() override { Log::SetEcho(true); }

    // Builds an object with a Recorder and one collider, and returns the collider, from which
    // tests reach the object and its recorder. With default sizes a box is one unit wide, so A at
    // 0 and B at 0.5 overlap by half a unit.
    template <class C = BoxCollider>
    C& Make(const std::string& name, glm::vec3 position, bool trigger = true,
            Transform* parent = nullptr) {
        Object& o = world.CreateObject(name, parent);
        o.transform().SetPosition(position);
        auto& recorder = o.AddComponent<Recorder>();
        recorder.log = &log;
        C& c = o.AddComponent<C>();
        c.isTrigger = trigger;
        return c;
    }
    void Step() { world.Frame(0.02); }  // one physics step per frame
    // Hands over the events and leaves the log empty, so each check sees what was delivered since
    // the previous `Take`. A test that skips a `Take` would find old events mixed into its next
    // one.
    Events Take() { return std::exchange(log, {}); }

    World world;
    Events log;
};

// Listed with A's side first. Some tests compare with EXPECT_EQ and so also pin that order for A
// created before B; the others accept either order.
const Events kBothEnter{"A enter B", "B enter A"};
const Events kBothExit{"A exit B", "B exit A"};

// One row of the table: a change made to a touching pair, what the next step delivers, and
// optionally a way back with its own expected events.
struct RowCase {
    const char* name;
    // Runs after A and B have entered; `b` is B's collider.
    std::function<void(World&, Collider& a, Collider& b)> change;
    Events next;  // delivered in the step after the change
    // May be empty. The test then skips the undo phase and `afterUndo` is not looked at.
    std::function<void(World&, Collider& a, Collider& b)> undo;
    Events afterUndo;  // delivered in the step after the undo
};

// A case prints as its name in test listings and failures.
void PrintTo(const RowCase& c, std::ostream* out) {
    *out << c.name;
}

// Gets its row through WithParamInterface, because `Contacts` already derives from ::testing::Test
// and TestWithParam would bring in a second copy of that base.
class ContactTable : public Contacts, public ::testing::WithParamInterface<RowCase> {};

// Brings A and B into contact, applies the row's change, steps, applies the undo if there is one,
// steps again, and ends with a step in which nothing changed. `a` and `b` are references to live
// colliders, so a row that destroys one has to leave `undo` empty.
TEST_P(ContactTable, DeliversExactlyTheRowsEvents) {
    const RowCase& row = GetParam();
    Collider& a = Make("A", {0, 0, 0});
    Object& holder = world.CreateObject("Holder");
    // B hangs under Holder so that a row can deactivate its parent. As a sphere of radius 0.5 it
    // covers x from 0 to 1, while box A ends at 0.5.
    Collider& b = Make<SphereCollider>("B", {0.5f, 0, 0}, true, &holder.transform());
    Step();
    // An ASSERT, because the rest of the row means nothing if the pair did not enter first.
    ASSERT_THAT(Take(), UnorderedElementsAreArray(kBothEnter));

    row.change(world, a, b);
    Step();
    EXPECT_THAT(Take(), UnorderedElementsAreArray(row.next)) << "after the change";
    if (row.undo) {
        row.undo(world, a, b);
        Step();
        EXPECT_THAT(Take(), UnorderedElementsAreArray(row.afterUndo)) << "after the undo";
    }
    // Guards against a contact being reported again on every step, and against a dropped one
    // producing a late exit.
    Step();
    EXPECT_THAT(Take(), IsEmpty()) << "a quiet step repeats nothing";
}

// The position is captured by value, since the returned lambda runs long after this function has
// ended. At x = 5, B begins at 4.5, far beyond A's face at 0.5; at 0.5 the two overlap again.
auto Move(glm::vec3 p) {
    return [p](World&, Collider&, Collider& b) { b.object().transform().SetPosition(p); };
}
auto SwitchB(bool on) {
    return [on](World&, Collider&, Collider& b) { b.SetEnabled(on); };
}
auto ActivateB(bool on) {
    return [on](World&, Collider&, Collider& b) { b.object().SetActive(on); };
}
// Reaches Holder through B's parent pointer, so it needs a B that was created with a parent, as
// `ContactTable` does.
auto ActivateHolder(bool on) {
    return [on](World&, Collider&, Collider& b) {
        b.object().transform().parent()->object().SetActive(on);
    };
}

// Each row reads: name, change, events after it, undo, events after that. An exit is expected
// where the colliders really move apart; switching off, deactivating and destroying all drop the
// contact silently. The lambda at the end turns the row's name into the test's name, so names must
// be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Rows, ContactTable,
    ::testing::Values(
        RowCase{"StayingInsideIsOneEnter", [](World&, Collider&, Collider&) {}, {}, {}, {}},
        RowCase{"MovingApartExitsBothSides", Move({5, 0, 0}), kBothExit, Move({0.5f, 0, 0}),
                kBothEnter},
        RowCase{"MovingInsideTheOtherStaysEntered", Move({0.1f, 0.1f, 0}), {}, {}, {}},
        RowCase{"SwitchingOffDropsWithoutExitAndOnAgainEnters",
                SwitchB(false),
                {},
                SwitchB(true),
                kBothEnter},
        RowCase{"SwitchingTheOtherSideOffDropsToo",
                [](World&, Collider& a, Collider&) { a.SetEnabled(false); },
                {},
                [](World&, Collider& a, Collider&) { a.SetEnabled(true); },
                kBothEnter},
        RowCase{"DeactivatingDropsWithoutExitAndReactivatingEnters",
                ActivateB(false),
                {},
                ActivateB(true),
                kBothEnter},
        RowCase{"DeactivatingAParentDropsWithoutExit",
                ActivateHolder(false),
                {},
                ActivateHolder(true),
                kBothEnter},
        RowCase{"SwitchedOffMovedAwayAndOnAgainIsSilent",
                SwitchB(false),
                {},
                [](World&, Collider&, Collider& b) {
                    // Both changes land between two steps, so the next step meets B enabled but
                    // already clear of A. The contact was dropped when B went off, which leaves
                    // neither an exit nor an enter to report.
                    b.object().transform().SetPosition({5, 0, 0});
                    b.SetEnabled(true);
                },
                {}},
        RowCase{"DestroyingTheObjectDropsWithoutExit",
                [](World& w, Collider&, Collider& b) { w.Destroy(b.object()); },
                {},
                {},
                {}},
        RowCase{"DestroyingTheColliderDropsWithoutExit",
                [](World& w, Collider&, Collider& b) { w.Destroy(b); },
                {},
                {},
                {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Contacts, EveryComponentOfTheOwnerIsToldButNotItsParents) {
    Object& parent = world.CreateObject("Parent");
    // Has a label of its own, so an event passed up to the parent would show as "parent enter B"
    // and fail the exact match below.
    auto& parentRecorder = parent.AddComponent<Recorder>();
    parentRecorder.log = &log;
    parentRecorder.label = "parent";
    Collider& a = Make("A", {0, 0, 0}, true, &parent.transform());
    auto& second = a.object().AddComponent<Recorder>();
    second.log = &log;
    second.label = "A second";
    auto& disabled = a.object().AddComponent<Recorder>();
    disabled.log = &log;
    disabled.label = "A disabled";
    // Switching this component off does not silence it: the expected events still include "A
    // disabled enter B". The enabled state of the collider decides whether there is a contact, not
    // that of the component listening.
    disabled.SetEnabled(false);
    Make("B", {0.5f, 0, 0});

    Step();
    EXPECT_THAT(Take(), UnorderedElementsAreArray(Events{"A enter B", "A second enter B",
                                                         "A disabled enter B", "B enter A"}));
}

struct PairCase {
    const char* name;
    bool triggerA, triggerB;
    bool reported;
};
void PrintTo(const PairCase& c, std::ostream* out) {
    *out << c.name;
}

class TriggerPairs : public Contacts, public ::testing::WithParamInterface<PairCase> {};

// A single trigger is enough for both sides to be told, so the solid one hears of the contact too.
// Two solids yield no trigger events.
TEST_P(TriggerPairs, APairNeedsAtLeastOneTrigger) {
    Make("A", {0, 0, 0}, GetParam().triggerA);
    Make("B", {0.5f, 0, 0}, GetParam().triggerB);
    Step();
    EXPECT_EQ(Take(), GetParam().reported ? kBothEnter : Events{});
}

INSTANTIATE_TEST_SUITE_P(Pairs, TriggerPairs,
                         ::testing::Values(PairCase{"BothTriggers", true, true, true},
                                           PairCase{"OnlyATrigger", true, false, true},
                                           PairCase{"OnlyBTrigger", false, true, true},
                                           PairCase{"TwoSolids", false, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Contacts, SwitchingIsTriggerOffEndsTheContactOfTwoSolids) {
    Collider& a = Make("A", {0, 0, 0}, true);
    Make("B", {0.5f, 0, 0}, false);
    Step();
    ASSERT_EQ(Take(), kBothEnter);
    // With A solid as well, the pair no longer qualifies although the shapes still overlap. The
    // flag is simply assigned, so the step has to take up its current value; setting it back makes
    // the same overlap count as a new enter.
    a.isTrigger = false;
    Step();
    EXPECT_THAT(Take(), IsEmpty()) << "a pair that stops counting is dropped, not exited";
    a.isTrigger = true;
    Step();
    EXPECT_THAT(Take(), UnorderedElementsAreArray(kBothEnter));
}

// --- Shapes --------------------------------------------------------------------------------

struct ShapeCase {
    const char* name;
    std::function<void(Object& a)> shapeA;  // the sphere B (radius 0.5) sits at `b`
    glm::vec3 b;
    // Whether one step should leave exactly one contact, or none.
    bool touching;
};

void PrintTo(const ShapeCase& c, std::ostream* out) {
    *out << c.name;
}

class Shapes : public Contacts, public ::testing::WithParamInterface<ShapeCase> {};

// These objects carry no Recorder, so the result is read from the number of contacts held by the
// physics world. Marking B as a trigger is enough for the pair to count, whatever A is.
TEST_P(Shapes, FollowTheirTransformsScaleIncluded) {
    Object& a = world.CreateObject("A");
    GetParam().shapeA(a);
    Object& b = world.CreateObject("B");
    b.transform().SetPosition(GetParam().b);
    b.AddComponent<SphereCollider>().isTrigger = true;
    Step();
    auto& physics = world.facility<PhysicsWorld>();
    EXPECT_EQ(physics.contactCount(), GetParam().touching ? 1u : 0u);
}

// The centre is in the box's own space and is scaled with it. With size 2, scale 2 and centre 1,
// the box covers x from 0 to 4, so a sphere at 4.4, reaching back to 3.9, touches. Ignoring the
// scale on the centre or on the size would make that row miss. Yaw turns about y: at 45 degrees a
// box of size 2 puts a corner at about 1.41, past the 1.3 that a sphere at 1.8 reaches, while its
// unturned face would stop at 1.
auto Box(glm::vec3 size, glm::vec3 scale = glm::vec3(1), float yawDegrees = 0,
         glm::vec3 center = glm::vec3(0)) {
    return [=](Object& a) {
        a.transform().SetLocalScale(scale);
        a.transform().SetEulerAngles({0, yawDegrees, 0});
        auto& c = a.AddComponent<BoxCollider>();
        c.size = size;
        c.center = center;
    };
}
// `axis` is 0, 1 or 2 for x, y or z. With height 4 half the height is 2, past the 1.9 that a
// sphere at 2.4 reaches, so they touch along the axis. Across it the radii add up to 1, less than
// 1.1, so they do not. Scaling a height of 2 by 2 along its axis gives the same reach as height 4.
auto Capsule(float radius, float height, int axis, glm::vec3 scale = glm::vec3(1)) {
    return [=](Object& a) {
        a.transform().SetLocalScale(scale);
        auto& c = a.AddComponent<CapsuleCollider>();
        c.radius = radius;
        c.height = height;
        c.direction = axis;
    };
}
// A sphere stays round under uneven scale by taking the largest factor. Radius 0.5 with scale {1,
// 3, 1} becomes 1.5, and with B's 0.5 that is 2, so centres 1.9 apart along x touch even though x
// itself is not scaled.
auto Sphere(float radius, glm::vec3 scale) {
    return [=](Object& a) {
        a.transform().SetLocalScale(scale);
        a.AddComponent<SphereCollider>().radius = radius;
    };
}

// Distances sit close to the limit so that a small error in a shape flips the result. For a box of
// size 2 the face is at 1: a sphere at 1.6 starts at 1.1 and misses, one at 1.4 starts at 0.9 and
// touches.
INSTANTIATE_TEST_SUITE_P(
    Kinds, Shapes,
    ::testing::Values(
        ShapeCase{"BoxFaceApart", Box({2, 2, 2}), {1.6f, 0, 0}, false},
        ShapeCase{"BoxFaceOverlapping", Box({2, 2, 2}), {1.4f, 0, 0}, true},
        ShapeCase{"BoxScaledAlongX", Box({2, 2, 2}, {3, 1, 1}), {3.4f, 0, 0}, true},
        ShapeCase{"BoxScaledAlongXOnlyWidens", Box({2, 2, 2}, {3, 1, 1}), {0, 1.6f, 0}, false},
        ShapeCase{
            "BoxTurnedPutsItsCornerOut", Box({2, 2, 2}, glm::vec3(1), 45), {1.8f, 0, 0}, true},
        ShapeCase{"BoxCentreIsInItsOwnSpace",
                  Box({2, 2, 2}, {2, 2, 2}, 0, {1, 0, 0}),
                  {4.4f, 0, 0},
                  true},
        ShapeCase{"CapsuleAlongXReachesItsEnd", Capsule(0.5f, 4, 0), {2.4f, 0, 0}, true},
        ShapeCase{"CapsuleAlongXIsThinAcross", Capsule(0.5f, 4, 0), {0, 1.1f, 0}, false},
        ShapeCase{"CapsuleAlongYMissesTheSide", Capsule(0.5f, 4, 1), {2.4f, 0, 0}, false},
        ShapeCase{"CapsuleAlongZReachesItsEnd", Capsule(0.5f, 4, 2), {0, 0, 2.4f}, true},
        ShapeCase{"CapsuleScaledAlongItsAxis", Capsule(0.5f, 2, 1, {1, 2, 1}), {0, 2.4f, 0}, true},
        ShapeCase{"SphereScalesWithItsLargestAxis", Sphere(0.5f, {1, 3, 1}), {1.9f, 0, 0}, true},
        ShapeCase{"SphereUnscaled", Sphere(0.5f, {1, 1, 1}), {1.1f, 0, 0}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Contacts, AChildFollowsItsParentsMoveAndScale) {
    Object& parent = world.CreateObject("Parent");
    Collider& a = Make("A", {0, 0, 0}, true, &parent.transform());
    Make("B", {5.8f, 0, 0});
    Step();
    ASSERT_THAT(Take(), IsEmpty());
    // A itself is not touched; its parent carries it to x from 4.5 to 5.5, which overlaps B's near
    // face at 5.3.
    parent.transform().SetPosition({5, 0, 0});
    Step();
    EXPECT_THAT(Take(), UnorderedElementsAreArray(kBothEnter));
    // The move back and the scaling fall between the same two steps. A step between them would see
    // A back at the origin at its old size and deliver an exit.
    parent.transform().SetPosition({0, 0, 0});
    parent.transform().SetLocalScale({12, 1, 1});  // A now spans x in [-6, 6]
    Step();
    EXPECT_THAT(Take(), IsEmpty()) << "still touching after the move and the growth";
    // Silence alone could also mean a dropped contact, so the pair is asked about directly.
    EXPECT_TRUE(
        world.facility<PhysicsWorld>().AreTouching(a, *world.Find("B")->GetComponent<Collider>()));
}

// --- Callbacks that change the world -----------------------------------------------------------

TEST_F(Contacts, ACallbackDestroyingTheOtherStopsItsDeliveryAndLaterSteps) {
    Collider& a = Make("A", {0, 0, 0});
    Collider& b = Make("B", {0.5f, 0, 0});
    // C covers x from -1.1 to -0.1 and B starts at 0, so each touches A but they do not touch each
    // other.
    Make("C", {-0.6f, 0, 0});
    // Destroys B while its own "B enter A" is still due. The test then expects that delivery to be
    // skipped, C's to go on, and no exit for anyone, in this frame or the next.
    a.GetComponent<Recorder>()->onEnter = [this, &b](Collider& other) {
        if (&other.object() == &b.object()) world.Destroy(b.object());
    };
    world.Frame(0.04);  // two physics steps in one frame: B is still allocated in the second
    Events events = Take();
    EXPECT_THAT(events, ::testing::Contains("A enter B"));
    EXPECT_THAT(events, ::testing::Not(::testing::Contains("B enter A")));
    EXPECT_THAT(events, ::testing::Contains("C enter A"));
    EXPECT_THAT(events, ::testing::Not(::testing::Contains(::testing::HasSubstr("exit"))));
    Step();
    EXPECT_THAT(Take(), IsEmpty());
}

TEST_F(Contacts, ACallbackSwitchingItsOwnColliderOffEndsThatContact) {
    Collider& a = Make("A", {0, 0, 0});
    Make("B", {0.5f, 0, 0});
    // Makes the hook act on the first enter alone. Without it the enter after A is switched back
    // on would turn A off again, and B would once more not be told.
    bool once = true;
    a.GetComponent<Recorder>()->onEnter = [&](Collider&) {
        if (std::exchange(once, false)) a.SetEnabled(false);
    };
    Step();
    // Whether a collider is still enabled matters for each delivery, not just when the step
    // starts: A's side goes out first, and its hook cancels B's.
    EXPECT_EQ(Take(), Events{"A enter B"}) << "B is not told about a collider already off";
    a.SetEnabled(true);
    Step();
    EXPECT_THAT(Take(), UnorderedElementsAreArray(kBothEnter));
}

TEST_F(Contacts, ACallbackDeactivatingAThirdSkipsItsPendingEvents) {
    Collider& a = Make("A", {0, 0, 0});
    Make("B", {0.5f, 0, 0});
    Collider& c = Make("C", {-0.6f, 0, 0});  // its pair with A comes after A's pair with B
    a.GetComponent<Recorder>()->onEnter = [&](Collider& other) {
        // The name check keeps the hook quiet when A enters C later, after C has been made active
        // again.
        if (other.object().name() == "B") c.object().SetActive(false);
    };
    Step();
    Events events = Take();
    EXPECT_THAT(events, ::testing::Not(::testing::Contains(::testing::HasSubstr("C"))));
    EXPECT_THAT(events, ::testing::Contains("B enter A"));
    // A and B have stayed in contact, and C does not reach B, so the pair of A and C is the only
    // new one.
    c.object().SetActive(true);
    Step();
    EXPECT_THAT(Take(), UnorderedElementsAreArray(Events{"A enter C", "C enter A"}));
}

TEST_F(Contacts, CollidersSwitchedOnOrCreatedByACallbackEnterInTheNextStep) {
    Collider& a = Make("A", {0, 0, 0});
    Collider& d = Make("D", {0.2f, 0, 0});
    // Off before the first step, so D has no contact yet when the callback switches it on.
    d.SetEnabled(false);
    Make("B", {0.5f, 0, 0});
    a.GetComponent<Recorder>()->onEnter = [&](Collider& other) {
        // A also enters D and E in the next step. Without this return each of those enters would
        // create another E.
        if (other.object().name() != "B") return;
        d.SetEnabled(true);
        Make("E", {-0.2f, 0, 0});
    };
    // D and E overlap A and B already, but changes made during delivery wait for the next step, so
    // this one reports A and B alone. The four colliders form six overlapping pairs; less the one
    // already entered, that leaves five pairs and ten events for the second step.
    Step();
    EXPECT_THAT(Take(), UnorderedElementsAreArray(kBothEnter));
    Step();
    EXPECT_THAT(Take(), UnorderedElementsAreArray(Events{
                            "A enter D", "D enter A", "B enter D", "D enter B", "A enter E",
                            "E enter A", "B enter E", "E enter B", "D enter E", "E enter D"}));
}

// A tool's collider, off when its character wakes, is switched on at every swing: the first
// time costs no allocation and it touches what it overlaps, the next step, like any other.
TEST_F(Contacts, AColliderOffWhenItWakesIsSwitchedOnWithoutAllocating) {
    Make("A", {0, 0, 0});
    Object& tool = world.CreateObject("Tool");
    // Deactivated before its components are added, so that the collider is already disabled when
    // the object first becomes active.
    tool.SetActive(false);
    tool.transform().SetPosition({0.2f, 0, 0});
    tool.AddComponent<Recorder>().log = &log;
    BoxCollider& c = tool.AddComponent<BoxCollider>();
    c.isTrigger = true;
    c.SetEnabled(false);
    tool.SetActive(true);
    Step();
    EXPECT_THAT(Take(), IsEmpty());
    // The two counts enclose nothing but the SetEnabled call, so allocations made by the step or
    // by the matchers do not enter into the result.
    const auto before = AllocationCount();
    c.SetEnabled(true);
    EXPECT_EQ(AllocationCount() - before, 0u);
    Step();
    EXPECT_THAT(Take(), UnorderedElementsAreArray(Events{"A enter Tool", "Tool enter A"}));
}

TEST_F(Contacts, AThrowingCallbackIsLoggedAndTheOthersStillRun) {
    Collider& a = Make("A", {0, 0, 0});
    Make("B", {0.5f, 0, 0});
    // The recorder logs before calling the hook, so "A enter B" is still expected. The throw must
    // not keep A's second recorder or B from being told.
    a.GetComponent<Recorder>()->onEnter = [](Collider&) { throw std::runtime_error("boom"); };
    auto& second = a.object().AddComponent<Recorder>();
    second.log = &log;
    second.label = "A second";
    Step();
    EXPECT_THAT(Take(),
                UnorderedElementsAreArray(Events{"A enter B", "A second enter B", "B enter A"}));
    EXPECT_EQ(Log::Count(LogLevel::Error), 1u);
    // The latest entry has to name the callback that failed and carry the exception's own text.
    EXPECT_THAT(Log::Entries().back().message, ::testing::HasSubstr("OnTriggerEnter"));
    EXPECT_THAT(Log::Entries().back().message, ::testing::HasSubstr("boom"));
}

// --- Bad input ---------------------------------------------------------------------------------

struct BadCase {
    const char* name;
    // Makes one value non-finite before the first step.
    std::function<void(Collider&)> spoil;
    // Must leave the sphere overlapping A at the origin, because the test expects an enter in the
    // very next step.
    std::function<void(Collider&)> fix;
};

void PrintTo(const BadCase& c, std::ostream* out) {
    *out << c.name;
}

class BadValues : public Contacts, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadValues, AreRefusedNamingTheObjectUntilFixed) {
    Object& holder = world.CreateObject("Holder");
    Make("A", {0, 0, 0});
    // Placed under Holder so that the message has to give the path "Holder/Bad" and not just the
    // object's name.
    Object& bad = world.CreateObject("Bad", &holder.transform());
    bad.AddComponent<Recorder>().log = &log;
    auto& collider = bad.AddComponent<SphereCollider>();
    collider.isTrigger = true;
    GetParam().spoil(collider);
    Step();
    // A second step with the value still bad shows that the error is not repeated.
    Step();
    EXPECT_THAT(Take(), IsEmpty());
    EXPECT_EQ(Log::Count(LogLevel::Error), 1u) << "logged once, not every step";
    EXPECT_TRUE(Log::Contains(LogLevel::Error,
                              "Collider on \"Holder/Bad\" has a non-finite position or size; it "
                              "stays out of the physics world until that is fixed"));
    // Just A is counted: the bad collider is kept out altogether, not held with a broken shape.
    EXPECT_EQ(world.facility<PhysicsWorld>().colliderCount(), 1u);

    // The fix merely sets the value again. Nothing is registered or switched on, so the step
    // itself has to notice that the collider is usable.
    GetParam().fix(collider);
    Step();
    EXPECT_THAT(Take(), UnorderedElementsAreArray(Events{"A enter Bad", "Bad enter A"}));
}

INSTANTIATE_TEST_SUITE_P(
    Values, BadValues,
    ::testing::Values(
        BadCase{"NanPosition",
                [](Collider& c) {
                    c.transform().SetPosition({std::numeric_limits<float>::quiet_NaN(), 0, 0});
                },
                [](Collider& c) {
                    c.transform().SetPosition({0.2f, 0, 0});
                }},
        BadCase{"InfiniteRadius",
                [](Collider& c) {
                    // The cast is valid because the test always passes in a SphereCollider;
                    // `radius` is reached through that type, while `center` below is available on
                    // Collider itself.
                    static_cast<SphereCollider&>(c).radius = std::numeric_limits<float>::infinity();
                },
                [](Collider& c) { static_cast<SphereCollider&>(c).radius = 0.5f; }},
        BadCase{"NanCentre",
                [](Collider& c) {
                    // One bad component is enough for the collider to be refused, even with x and
                    // z finite.
                    c.center = {0, std::numeric_limits<float>::quiet_NaN(), 0};
                },
                [](Collider& c) {
                    c.center = {0, 0, 0};
                }},
        BadCase{"NanScale",
                [](Collider& c) {
                    c.transform().SetLocalScale({1, std::numeric_limits<float>::quiet_NaN(), 1});
                },
                [](Collider& c) {
                    c.transform().SetLocalScale({1, 1, 1});
                }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace contacts_test
}  // namespace engine

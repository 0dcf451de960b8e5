/*
 * Checks the tween engine by running tweens on real world objects and comparing positions,
 * colours, callback counts and handles with worked-out values. The fixture supplies a fresh world
 * with a canvas, and time passes only when Run steps that world in fixed frames, so a tween does
 * nothing between its creation and the next Run. Callbacks write to locals of the test by
 * reference, so those locals have to outlive the tween. The last test needs no world and exercises
 * the callback wrapper on its own.
 */
#include <cmath>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/core/allocation_counter.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_callback.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

#include "engine/render/text.h"

namespace engine::test {
namespace tween_test {

// The step is fixed, so a duration maps to a known number of frames: a 0.5 s tween takes 30.
constexpr double kFrame = 1.0 / 60.0;

// The members are public because the case tables hold lambdas that reach them through a
// TweenTest&, and C++ refuses protected access through a base reference from a derived test class.
class TweenTest : public ::testing::Test {
public:
    TweenTest() {
        // Log state is static and outlives the fixture, so it is muted and emptied before every
        // test that uses this fixture.
        Log::SetEcho(false);
        Log::Clear();
        canvasObject = &world.CreateObject("Canvas");
        canvasObject->AddComponent<Canvas>();
        canvasObject->AddComponent<RectTransform>();
    }
    void Run(double seconds) {
        // Rounds instead of truncating: a quotient such as 17.9999 for 0.3 s would otherwise lose
        // a frame and shift the exact frame counts the tests rely on.
        for (int i = 0, n = static_cast<int>(std::lround(seconds / kFrame)); i < n; ++i)
            world.Frame(kFrame);
    }
    Object& Thing(const char* name) { return world.CreateObject(name); }
    // Makes a UI element parented to the canvas and returns its RectTransform; callers get to the
    // Image through object().
    RectTransform& Icon() {
        Object& o = world.CreateObject("Icon", &canvasObject->transform());
        auto& rt = o.AddComponent<RectTransform>();
        rt.sizeDelta = {50, 50};
        o.AddComponent<Image>();
        return rt;
    }

    World world;
    Object* canvasObject = nullptr;
};

float Distance(glm::vec3 a, glm::vec3 b) {
    return glm::length(a - b);
}
float Angle(glm::quat a, glm::quat b) {
    // A quaternion and its negative are the same rotation, hence the absolute value of the dot
    // product. Rounding can push that product slightly above 1, where acos gives NaN, hence the
    // clamp.
    return glm::degrees(2.0f * std::acos(std::min(1.0f, std::fabs(glm::dot(a, b)))));
}

TEST_F(TweenTest, EveryKindReachesItsEndWithItsCallbacks) {
    struct Case {
        const char* name;
        // Starts the tween on fresh targets; returns the check of the end state.
        std::function<Tween(TweenTest&, std::function<bool()>&)> start;
    };
    const Case cases[] = {
        {"move",
         [](TweenTest& t, auto& ok) {
             Object& o = t.Thing("A");
             ok = [&o] { return Distance(o.transform().position(), {1, 2, 3}) < 1e-5f; };
             return Tween::Move(o.transform(), {1, 2, 3}, 0.5f);
         }},
        {"local move under a moved parent",
         [](TweenTest& t, auto& ok) {
             Object& parent = t.Thing("P");
             parent.transform().SetPosition({10, 0, 0});
             Object& o = t.world.CreateObject("A", &parent.transform());
             // World x is the parent's 10 plus the local 1; a tween that took the target as a
             // world position would end at 1.
             ok = [&o] { return Distance(o.transform().position(), {11, 0, 0}) < 1e-5f; };
             return Tween::LocalMove(o.transform(), {1, 0, 0}, 0.5f);
         }},
        {"height only",
         [](TweenTest& t, auto& ok) {
             Object& o = t.Thing("A");
             o.transform().SetPosition({4, 1, -2});
             // x and z start away from zero so that a height tween which also wrote those axes
             // would be caught.
             ok = [&o] { return Distance(o.transform().position(), {4, 5, -2}) < 1e-5f; };
             return Tween::MoveY(o.transform(), 5, 0.5f);
         }},
        {"scale",
         [](TweenTest& t, auto& ok) {
             Object& o = t.Thing("A");
             ok = [&o] { return Distance(o.transform().localScale(), glm::vec3(0.5f)) < 1e-5f; };
             return Tween::Scale(o.transform(), 0.5f, 0.5f);
         }},
        {"rotation",
         [](TweenTest& t, auto& ok) {
             Object& o = t.Thing("A");
             ok = [&o] {
                 return Angle(o.transform().rotation(), QuatFromEuler({0, 90, 30})) < 0.1f;
             };
             return Tween::Rotate(o.transform(), {0, 90, 30}, 0.5f);
         }},
        {"rotation beyond 360",
         [](TweenTest& t, auto& ok) {
             Object& o = t.Thing("A");
             ok = [&o] {
                 // 400° ends in the same orientation as 40°, so this row proves only the end
                 // state; the path taken is checked in
                 // RotationBeyond360TurnsEveryDegreeWhileTheShortWayDoesNot.
                 return Angle(o.transform().rotation(), QuatFromEuler({0, 400, 0})) < 0.1f;
             };
             return Tween::Rotate(o.transform(), {0, 400, 0}, 0.5f, RotateMode::Beyond360);
         }},
        {"anchored position",
         [](TweenTest& t, auto& ok) {
             RectTransform& rt = t.Icon();
             ok = [&rt] { return glm::length(rt.anchoredPosition - glm::vec2(300, -200)) < 1e-4f; };
             return Tween::AnchorPos(rt, {300, -200}, 0.5f);
         }},
        {"screen position of an element",
         [](TweenTest& t, auto& ok) {
             RectTransform& rt = t.Icon();
             ok = [&rt] { return glm::length(rt.position() - glm::vec2(40, 900)) < 1e-3f; };
             return Tween::UiMove(rt, {40, 900}, 0.5f);
         }},
        {"image alpha",
         [](TweenTest& t, auto& ok) {
             Image& image = *t.Icon().object().GetComponent<Image>();
             // Red is compared too, so a fade that touched more than alpha fails here.
             ok = [&image] { return image.color.a == 0.0f && image.color.r == 1.0f; };
             return Tween::Fade(image, 0.0f, 0.5f);
         }},
        {"value",
         [](TweenTest&, auto& ok) {
             // Both lambdas are used after this function has returned, so they share ownership of
             // the float. It starts at -1, a value outside the 10 to 30 range, so the check cannot
             // pass before the tween has written.
             auto last = std::make_shared<float>(-1.0f);
             ok = [last] { return *last == 30.0f; };
             return Tween::Value(10, 30, 0.5f, [last](float v) { *last = v; });
         }},
    };
    for (const Case& c : cases) {
        std::function<bool()> reached;
        int completed = 0, updates = 0;
        Tween tween = c.start(*this, reached);
        // Attaching callbacks after the start loses nothing, since no frame has run yet.
        tween.OnComplete([&] { ++completed; }).OnUpdate([&] { ++updates; });
        Run(0.25);
        EXPECT_TRUE(tween.IsActive()) << c.name;
        EXPECT_FALSE(reached()) << c.name;
        // 15 frames plus these 18 make 33, three more than the tween needs. The extra frames show
        // that neither callback fires again after the end.
        Run(0.3);
        EXPECT_TRUE(reached()) << c.name;
        EXPECT_EQ(completed, 1) << c.name;
        EXPECT_EQ(updates, 30) << c.name;  // every frame of the half second
        EXPECT_FALSE(tween.IsActive()) << c.name;
    }
}

TEST_F(TweenTest, FadesTextLabelsToo) {
    Object& o = world.CreateObject("Price", &canvasObject->transform());
    o.AddComponent<RectTransform>();
    Text& label = o.AddComponent<Text>();
    int completed = 0;
    Tween::Fade(label, 0.0f, 0.3f).OnComplete([&] { ++completed; });
    Run(0.35);
    EXPECT_EQ(label.color.a, 0.0f);
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, EasesShapeTheWayAndOutQuadIsTheDefault) {
    struct Case {
        const char* name;
        // When false, ease is ignored and the tween keeps whatever it has by default.
        bool setEase;
        Ease ease;
        float wantAtHalf;
    };
    const Case cases[] = {
        {"default", false, Ease::Linear, 0.75f},  // out-quad: 1 - (1 - t)²
        {"linear", true, Ease::Linear, 0.5f},
        {"in-quad", true, Ease::InQuad, 0.25f},
        {"in-out-cubic", true, Ease::InOutCubic, 0.5f},
    };
    for (const Case& c : cases) {
        float value = 0;
        Tween t = Tween::Value(0, 1, 1.0f, [&](float v) { value = v; });
        if (c.setEase) t.SetEase(c.ease);
        Run(0.5);
        EXPECT_NEAR(value, c.wantAtHalf, 1e-4f) << c.name;
        // Takes the tween past its 1 s end, which also matters because its setter holds a
        // reference to value, a local of this iteration.
        Run(0.6);
        EXPECT_EQ(value, 1.0f) << c.name;
    }
    // Relies on the enumerators being contiguous from 0 with InOutBounce last; an ease added after
    // it would not be covered. Both ends are compared exactly, so an ease must return precisely 0
    // and 1.
    for (int e = 0; e <= static_cast<int>(Ease::InOutBounce); ++e) {
        EXPECT_EQ(Evaluate(static_cast<Ease>(e), 0.0f), 0.0f) << e;
        EXPECT_EQ(Evaluate(static_cast<Ease>(e), 1.0f), 1.0f) << e;
    }
}

TEST_F(TweenTest, RotationBeyond360TurnsEveryDegreeWhileTheShortWayDoesNot) {
    Object& spinner = Thing("Spinner");
    Object& shortWay = Thing("Short");
    Tween::Rotate(spinner.transform(), {0, 720, 0}, 1.0f, RotateMode::Beyond360)
        .SetEase(Ease::Linear);
    Tween::Rotate(shortWay.transform(), {0, 720, 0}, 1.0f).SetEase(Ease::Linear);
    Run(0.25);  // a quarter of two turns: half a turn
    EXPECT_LT(Distance(spinner.transform().forward(), {0, 0, -1}), 1e-3f);
    EXPECT_LT(Distance(shortWay.transform().forward(), {0, 0, 1}), 1e-3f);  // 720° is no turn
    Run(0.1);  // 0.35 of 720°: 252°, past three quarters of the first turn
    const float a = glm::radians(252.0f);
    // A yaw of a turns forward (0, 0, 1) into (sin a, 0, cos a), here about (-0.95, 0, -0.31).
    // Being beyond 180°, it shows that the spinner carries on in the same direction instead of
    // turning back.
    EXPECT_LT(Distance(spinner.transform().forward(), {std::sin(a), 0, std::cos(a)}), 1e-3f);
    Run(0.7);
    EXPECT_LT(Distance(spinner.transform().forward(), {0, 0, 1}), 1e-3f);
}

TEST_F(TweenTest, DelayWaitsAndTheStartIsReadWhenItStarts) {
    Object& o = Thing("A");
    Tween::Move(o.transform(), {10, 0, 0}, 0.5f).SetDelay(0.5f).SetEase(Ease::Linear);
    Run(0.25);
    o.transform().SetPosition({5, 0, 0});  // moved by something else while waiting
    Run(0.25);
    EXPECT_NEAR(o.transform().position().x, 5.0f, 1e-4f);
    Run(0.25);
    // Halfway from the moved start: 5 + (10 - 5) · 0.5 = 7.5. A start captured at creation would
    // give 0 + 10 · 0.5 = 5.
    EXPECT_NEAR(o.transform().position().x, 7.5f, 1e-3f);
}

TEST_F(TweenTest, KillStopsWhereItIsOrCompletesAtTheEnd) {
    struct Case {
        bool complete;
        float wantX;
        int wantCompleted;
    };
    // Killed halfway through linear tweens, the plain kill leaves x at 0.5 and alpha at 0.5 with
    // no completion. The completing kill jumps to x = 1 and alpha = 0 and fires both completions.
    for (Case c : {Case{false, 0.5f, 0}, Case{true, 1.0f, 1}}) {
        Object& o = Thing("A");
        Image& image = Icon().object().AddComponent<Image>();
        // Tweens of the object itself and of one of its components.
        Object& holder = image.object();
        int completed = 0;
        Tween::Move(o.transform(), {1, 0, 0}, 1.0f).SetEase(Ease::Linear).OnComplete([&] {
            ++completed;
        });
        Tween::Fade(image, 0.0f, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++completed; });
        Run(0.5);
        // Kill returns how many tweens it ended, which is why the repeat at the bottom of the loop
        // expects 0.
        EXPECT_EQ(Tween::Kill(o.transform(), c.complete), 1);
        EXPECT_EQ(Tween::Kill(holder, c.complete), 1);  // an object's kill takes its components'
        EXPECT_NEAR(o.transform().position().x, c.wantX, 1e-4f);
        EXPECT_NEAR(image.color.a, 1.0f - c.wantX, 1e-4f);
        EXPECT_EQ(completed, 2 * c.wantCompleted);
        Run(0.6);
        EXPECT_NEAR(o.transform().position().x, c.wantX, 1e-4f);  // nothing left running
        EXPECT_EQ(completed, 2 * c.wantCompleted);
        EXPECT_EQ(Tween::Kill(o.transform(), c.complete), 0);
    }
}

// The completion runs inside Kill and adds a tween to the very target being killed. The kill must
// count and end only the tween that was there when it was called, so it returns 1 and next
// survives.
TEST_F(TweenTest, ACompletionRunByAKillMayStartTheNextTweenOfTheSameTarget) {
    Object& o = Thing("A");
    Tween next;
    Tween::Move(o.transform(), {1, 0, 0}, 1.0f).OnComplete([&] {
        next = Tween::Move(o.transform(), {2, 0, 0}, 0.5f);
    });
    Run(0.1);
    EXPECT_EQ(Tween::Kill(o.transform(), true), 1);
    EXPECT_TRUE(next.IsActive());
    Run(0.6);
    EXPECT_NEAR(o.transform().position().x, 2.0f, 1e-5f);
}

TEST_F(TweenTest, KillWithCompletionBeforeTheDelayEndsStillLandsAtTheEnd) {
    Object& o = Thing("A");
    o.transform().SetPosition({2, 0, 0});
    Tween::MoveY(o.transform(), 5, 1.0f).SetDelay(1.0f);
    Run(0.1);
    Tween::Kill(o.transform(), true);
    // The tween never left its delay, so its start had not been read. The kill must still keep the
    // current x of 2 while setting the height to 5.
    EXPECT_LT(Distance(o.transform().position(), {2, 5, 0}), 1e-5f);
}

TEST_F(TweenTest, ADestroyedTargetEndsItsTweensQuietly) {
    Object& o = Thing("Effector");
    int completed = 0, updates = 0;
    Tween t =
        Tween::Move(o.transform(), {1, 1, 1}, 1.0f).OnComplete([&] { ++completed; }).OnUpdate([&] {
            ++updates;
        });
    Object& owner = Thing("Owner");
    float value = 0;
    // A value tween has no object of its own; SetTarget ties its life to owner, so destroying
    // owner ends it.
    Tween v = Tween::Value(0, 1, 1.0f, [&](float x) { value = x; }).SetTarget(owner);
    Run(0.2);
    world.Destroy(o);
    world.Destroy(owner);
    const int updatesBefore = updates;
    const float valueBefore = value;
    Run(1.0);
    EXPECT_FALSE(t.IsActive());
    EXPECT_FALSE(v.IsActive());
    // Destruction is not completion: OnComplete stays silent, and the value stops short of 1.
    EXPECT_EQ(completed, 0);
    EXPECT_LE(updates, updatesBefore + 1);  // the frame of the destroy itself may still run
    EXPECT_LT(value, 1.0f);
    EXPECT_GE(value, valueBefore);
    EXPECT_EQ(world.facility<TweenSystem>().activeCount(), 0u);
}

TEST_F(TweenTest, CallbacksMayStartKillAndChainTweens) {
    // The flying coin: up, then to the owner, then hidden, each stage from the last's completion.
    Object& coin = Thing("Coin");
    std::string stages;
    // The stages take 0.5 s and 0.65 s, 1.15 s together, so the 1.5 s run covers the whole chain.
    // The second tween is created inside the first one's completion, while the system is in the
    // middle of a frame.
    Tween::MoveY(coin.transform(), 5, 0.5f).OnComplete([&] {
        stages += "up ";
        Tween::Move(coin.transform(), {3, 0, 0}, 0.65f).OnComplete([&] {
            stages += "there ";
            coin.SetActive(false);
        });
    });
    // A tween that kills itself from its own update.
    Object& other = Thing("Other");
    int selfUpdates = 0;
    Tween self = Tween::Scale(other.transform(), 2.0f, 1.0f);
    // The lambda refers to the handle self by reference, so the handle has to stay alive as long
    // as the tween. Exactly three updates means the kill takes effect at once, with no further
    // call.
    self.OnUpdate([&] {
        if (++selfUpdates == 3) self.Kill();
    });
    Run(1.5);
    EXPECT_EQ(stages, "up there ");
    EXPECT_FALSE(coin.activeSelf());
    EXPECT_LT(Distance(coin.transform().position(), {3, 0, 0}), 1e-5f);
    EXPECT_EQ(selfUpdates, 3);
    EXPECT_FALSE(self.IsActive());
}

TEST_F(TweenTest, LoopsRestartOrGoBackAndForth) {
    struct Case {
        const char* name;
        int loops;
        LoopType type;
        double runFor;
        float wantValue;
        bool wantActive;
    };
    const Case cases[] = {
        {"two restarts end at the end", 2, LoopType::Restart, 2.1, 1.0f, false},
        {"two yoyos end at the start", 2, LoopType::Yoyo, 2.1, 0.0f, false},
        {"yoyo on its way back", 3, LoopType::Yoyo, 1.25, 0.75f, true},
        {"for ever keeps going", -1, LoopType::Restart, 10.5, 0.5f, true},
    };
    for (const Case& c : cases) {
        float value = -1;
        int completed = 0;
        Tween t = Tween::Value(0, 1, 1.0f, [&](float v) { value = v; })
                      .SetEase(Ease::Linear)
                      .SetLoops(c.loops, c.type)
                      .OnComplete([&] { ++completed; });
        Run(c.runFor);
        EXPECT_NEAR(value, c.wantValue, 1e-3f) << c.name;
        EXPECT_EQ(t.IsActive(), c.wantActive) << c.name;
        EXPECT_EQ(completed, c.wantActive ? 0 : 1) << c.name;
        // Two rows are still running here, and their lambdas refer to value and completed, which
        // go out of scope with this iteration.
        t.Kill();
    }
}

TEST_F(TweenTest, SlotsAreReusedOnceTweensEnd) {
    Object& o = Thing("A");
    for (int round = 0; round < 3; ++round) {
        // Three rounds make 600 tweens, but no more than 200 live at once. Staying at 256 slots
        // therefore requires each round to take over the slots freed by the one before.
        for (int i = 0; i < 200; ++i) Tween::Move(o.transform(), {1, 0, 0}, 0.1f);
        Run(0.2);
    }
    EXPECT_EQ(world.facility<TweenSystem>().activeCount(), 0u);
    EXPECT_EQ(world.facility<TweenSystem>().capacity(), 256u);  // two chunks, never a third
}

// The completions of a game effect hold a few refs, an index and a position: made, run and
// chained once the slots exist, they allocate nothing.
TEST_F(TweenTest, ACompletionWithAFewRefsAllocatesNothing) {
    Object& a = Thing("A");
    Object& b = Thing("B");
    int done = 0;
    auto round = [&] {
        Ref<Object> first = a, second = b;
        std::size_t index = 3;
        const glm::vec3 where{1, 2, 3};
        // These captures are the size the inline storage of a callback has to hold; a larger one
        // would move to the heap and fail the zero count below.
        Tween::Move(a.transform(), where, 0.05f).OnComplete([first, second, index, where, &done] {
            if (first && second) done += static_cast<int>(index);
            Tween::Move(second->transform(), where, 0.05f).OnComplete([&done] { ++done; });
        });
        Run(0.2);
    };
    round();  // the first frames may set up what the world needs
    const std::uint64_t before = AllocationCount();
    // Both objects already stand at the destination this time, yet the tweens still run their full
    // length and complete.
    round();
    EXPECT_EQ(AllocationCount() - before, 0u);
    // Each round adds 3 from the first completion and 1 from the chained one, so two rounds make
    // 8. This shows that the measured round really ran its callbacks.
    EXPECT_EQ(done, 8);
}

TEST(TweenCallbackTest, SmallCallablesSitInPlaceLargeOnesStillWork) {
    // The 200-byte array exists only to make the callable too large for the inline buffer.
    struct Big {
        char bytes[200] = {};
        int* hits;
        void operator()() { ++*hits; }
    };
    int hits = 0;
    TweenCallback<void()> small([&hits] { ++hits; });
    TweenCallback<void()> big(Big{{}, &hits});
    EXPECT_TRUE(small.isInline());
    EXPECT_FALSE(big.isInline());
    TweenCallback<void()> moved = std::move(big);
    // Moving hands over the stored callable and leaves the source empty, so big tests false while
    // moved can still be called.
    EXPECT_FALSE(big);
    small();
    moved();
    EXPECT_EQ(hits, 2);
    // An empty std::function or a null pointer makes an empty callback, as before.
    EXPECT_FALSE(TweenCallback<void()>(std::function<void()>()));
    // Wrapping either of these as an ordinary callable would give a callback that tests true and
    // then fails when called.
    EXPECT_FALSE(TweenCallback<void()>(static_cast<void (*)()>(nullptr)));
    TweenCallback<void(float)> value = [&hits](float v) { hits += static_cast<int>(v); };
    value(3.0f);
    // The two earlier hits plus 3 from the float argument.
    EXPECT_EQ(hits, 5);
}

}  // namespace tween_test
}  // namespace engine::test

// The frame-rate cap: which cap holds, when the next frame is due, and that an uncapped
// loop never sleeps.

#include "engine/platform/frame_pacer.h"

#include <gtest/gtest.h>

#include <chrono>

#include "engine/core/world.h"

namespace engine {
namespace frame_pacer_test {

// Both conditions act as upper limits: the saver holds a cap to 30 and hiding holds it to 5, so 24
// under the saver and 3 while hidden stay as they are. With both on, the lower limit wins. A cap
// of 0 stays 0 throughout.
TEST(FramePacer, TheBatterySaverAndAHiddenGameLowerACapAndSetNone) {
    struct Case {
        int cap;
        bool saver;
        int holds;
        bool hidden = false;
    };
    const Case cases[] = {
        {60, false, 60},     {60, true, 30},     {24, true, 24},       {120, true, 30},
        {0, true, 0},        {0, false, 0},      {60, false, 5, true}, {60, true, 5, true},
        {3, false, 3, true}, {0, true, 0, true},
    };
    World world;
    FramePacer& pacer = world.facility<FramePacer>();
    // Has to be read before the loop makes its first SetCap call.
    EXPECT_EQ(pacer.cap(), FramePacer::kDefaultCap);
    for (const Case& c : cases) {
        // One pacer serves all the cases, so all three settings are written each time and nothing
        // carries over.
        pacer.SetCap(c.cap);
        pacer.SetBatterySaver(c.saver);
        pacer.SetHidden(c.hidden);
        EXPECT_EQ(pacer.EffectiveCap(), c.holds) << c.cap << (c.saver ? " saver" : "");
    }
}

TEST(FramePacer, TheNextFrameIsDueOnAGridOfTheCapThatHolds) {
    using Ms = std::chrono::duration<double, std::milli>;
    struct Step {
        const char* what;
        double shownAtMs;  ///< when the frame is shown, from the first
        double sleepMs;    ///< what the pacer asks to sleep then
        bool hidden = false;
    };
    // The battery saver over the default cap: a frame every 33.3 ms.
    const Step steps[] = {
        {"the first frame", 0, 33.333},
        {"a frame of 10 ms", 43.333, 23.333},
        {"a frame of 40 ms, late", 106.667, 0.0},  // the grid starts again from here
        {"a frame of 5 ms", 111.667, 28.333},
        {"hidden: a frame every 200 ms", 150, 190.0, true},
    };
    World world;
    FramePacer& pacer = world.facility<FramePacer>();
    pacer.SetBatterySaver(true);
    const FramePacer::Clock::time_point start{};
    for (const Step& step : steps) {
        pacer.SetHidden(step.hidden);
        const auto now = start + std::chrono::duration_cast<FramePacer::Clock::duration>(
                                     Ms(step.shownAtMs));
        const double sleep = Ms(pacer.NextDue(now) - now).count();
        EXPECT_NEAR(sleep, step.sleepMs, 0.01) << step.what;
    }
    // An uncapped loop is never asked to wait.
    pacer.SetCap(0);
    const auto now = start + std::chrono::seconds(1);
    EXPECT_EQ(pacer.NextDue(now), now);
}

TEST(FramePacer, AnUncappedLoopGoesOnAtOnce) {
    World world;
    FramePacer& pacer = world.facility<FramePacer>();
    pacer.SetCap(0);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(pacer.WaitForNextFrame(), 0.0);
    // Frames are counted even when there is no wait.
    EXPECT_EQ(pacer.frames(), 100u);
    EXPECT_EQ(pacer.sleptSeconds(), 0.0);
}

TEST(FramePacer, ACappedLoopSleepsTheRestOfTheFrame) {
    World world;
    FramePacer& pacer = world.facility<FramePacer>();
    pacer.SetCap(200);  // 5 ms a frame, and this loop does no work
    for (int i = 0; i < 10; ++i) pacer.WaitForNextFrame();
    // Only a lower bound is checked, because the exact time slept depends on the machine.
    EXPECT_GT(pacer.sleptSeconds(), 0.0) << "it slept rather than returned at once";
}

}  // namespace frame_pacer_test
}  // namespace engine

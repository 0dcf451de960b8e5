// The frame-rate cap: which cap holds, and that an uncapped loop never sleeps.

#include "engine/platform/frame_pacer.h"

#include <gtest/gtest.h>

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

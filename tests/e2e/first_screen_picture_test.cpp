// The game's first screen as the real binary draws it (SDL's offscreen driver, Mesa), with
// coarse checks of the picture.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/picture.h"
#include "support/temp_dir.h"

namespace {

// Draws frame `frames` of a new game; `touches` is an input script.
std::string Shoot(const test::TempDir& dir, int frames, const std::string& touches = "") {
    const std::string png = (dir.path() / "frame.png").string();
    std::string command =
        "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 " +
        std::string(HAMLET_BINARY) + " --frames " + std::to_string(frames) + " --data-dir " +
        dir.str() + " --screenshot " + png;
    if (!touches.empty()) command += " --input " + dir.Write("touches.txt", touches).string();
    command += " > /dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return png;
}

bool White(test::Rgb p) {
    return p.r > 235 && p.g > 235 && p.b > 235;
}

// The ring and its knob show under a finger, not over the player standing at the start.
TEST(FirstScreen, TheJoystickShowsOnlyWhileAFingerIsDown) {
    struct Case {
        const char* what;
        std::string touches;
        bool ringAtFinger;
    };
    const Case cases[] = {
        {"no finger", "", false},
        {"a finger held at (270, 620)", "5 down 270 620\n", true},
        {"a finger lifted again", "5 down 270 620\n10 up 270 620\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        test::Picture picture(Shoot(dir, 20, c.touches));
        ASSERT_TRUE(picture.ok());
        // Nothing white in the lower half: no ring waiting for a finger.
        const int lower = picture.Count(0, 720, picture.width(), picture.height(), White);
        EXPECT_LT(lower, 50) << "white pixels in the lower part of the screen";
        const int atFinger = picture.Count(190, 540, 350, 700, White);
        if (c.ringAtFinger)
            EXPECT_GT(atFinger, 1000) << "the ring under the finger";
        else
            EXPECT_LT(atFinger, 50) << "white pixels where the finger was";
    }
}

}  // namespace

// The game's first screen as the real binary draws it (SDL's offscreen driver, Mesa), with
// coarse checks of the picture.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "support/picture.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace first_screen_picture_test {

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

bool Near(test::Rgb p, test::Rgb want, int tolerance) {
    return std::abs(p.r - want.r) <= tolerance && std::abs(p.g - want.g) <= tolerance &&
           std::abs(p.b - want.b) <= tolerance;
}

// At the start the first field lies ahead, the market to the left and the farmer house to
// the right, their fronts (sign and door, facing the camera) beside the player.
TEST(FirstScreen, TheStartShowsTheFieldTheMarketAndTheFarmerHouse) {
    test::TempDir dir;
    test::Picture picture(Shoot(dir, 20));
    ASSERT_TRUE(picture.ok());
    const int w = picture.width();
    // The fronts: the band of the screen the player stands in, left and right of the path.
    const auto front = [&](int x0, int x1) {
        return picture.Count(x0, 500, x1, 660, [](test::Rgb p) {
            // The walls' warm grey and the signs' pale boards, lit or in shadow.
            return std::abs(p.r - p.g) < 30 && std::abs(p.g - p.b) < 40 && p.r > 90;
        });
    };
    EXPECT_GT(front(0, w / 3), 7000) << "the market's front, left of the player";
    EXPECT_GT(front(2 * w / 3, w), 7000) << "the farmer house's front, right of the player";
    // Wheat stalks of the first field, ahead of the player.
    const int wheat = picture.Count(w / 3, 250, 2 * w / 3, 450, [](test::Rgb p) {
        return Near(p, {0xf2, 0xc9, 0x4c}, 60) && p.r > p.b + 80;
    });
    EXPECT_GT(wheat, 5000) << "the field ahead";
}

// Edges are smoothed: the renderer draws the world into a picture of its own and filters
// its edges onto the screen (the window has no multisampled buffers, which would cost 16 MiB
// here). What the player sees: the outlines of the roofs, walls and paths step far less
// often from one shade to a very different one than with the filter off.
TEST(FirstScreen, TheEdgesOfTheWorldAreSmoothed) {
    test::TempDir dir;
    setenv("ASAN_OPTIONS", "detect_leaks=0", 1);  // Mesa's driver leaks a little at exit
    const auto shoot = [&](const std::string& smoothing) {
        const std::string png = (dir.path() / ("frame-" + smoothing + ".png")).string();
        auto r = test::RunHamlet({"--frames", "3", "--report", "--data-dir",
                                  (dir.path() / smoothing).string(), "--smooth-edges", smoothing,
                                  "--screenshot", png});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        const auto report = nlohmann::json::parse(r.out);
        EXPECT_EQ(report["render"]["smoothEdges"].get<bool>(), smoothing == "on");
        EXPECT_EQ(report["render"]["samples"].get<int>(), 0) << "the window is not multisampled";
        return png;
    };
    test::Picture smooth(shoot("on")), sharp(shoot("off"));
    ASSERT_TRUE(smooth.ok() && sharp.ok());
    // Neighbours whose brightness differs by more than a third of the scale, below the
    // interface's top bar, across and down.
    const auto hardSteps = [](const test::Picture& p) {
        const auto luma = [](test::Rgb c) { return (299 * c.r + 587 * c.g + 114 * c.b) / 1000; };
        int n = 0;
        for (int y = 260; y + 1 < p.height() - 60; ++y)
            for (int x = 0; x + 1 < p.width(); ++x) {
                const int here = luma(p.at(x, y));
                n += std::abs(here - luma(p.at(x + 1, y))) > 80;
                n += std::abs(here - luma(p.at(x, y + 1))) > 80;
            }
        return n;
    };
    const int smoothSteps = hardSteps(smooth), sharpSteps = hardSteps(sharp);
    EXPECT_GT(sharpSteps, 1000) << "the first screen has edges to smooth";
    EXPECT_LT(smoothSteps * 2, sharpSteps) << smoothSteps << " hard steps smoothed, " << sharpSteps
                                           << " unsmoothed";
}

}  // namespace first_screen_picture_test

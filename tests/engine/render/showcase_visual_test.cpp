// Renders the showcase scene with the real binary under Mesa (SDL's offscreen driver) and
// checks coarse properties of the picture.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include "support/picture.h"
#include "support/platform.h"
#include "support/temp_dir.h"

namespace showcase_visual_test {

using test::Picture;
using test::Rgb;

bool Near(Rgb a, Rgb b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

TEST(ShowcaseVisual, LitShadowedAndLabelled) {
    std::string why;
    if (!::test::CanRunTheGame(&why)) GTEST_SKIP() << why;
    const ::test::TempDir temp;
    const std::string png = (temp.path() / "showcase.png").string();
    // Mesa's driver, loaded and unloaded by SDL, leaks a few kB at exit: under the
    // sanitizers the child skips the leak check (this program's own tests keep it).
    const std::string command = std::string(
                                    "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "
                                    "ASAN_OPTIONS=detect_leaks=0 ") +
                                HAMLET_BINARY + " --scene scenes/Showcase --frames 20" +
                                " --data-dir " + (temp.path() / "data").string() +
                                " --screenshot " + png + " > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    Picture picture(png);
    ASSERT_TRUE(picture.ok()) << ::test::Picture::Error();
    ASSERT_EQ(picture.width(), 540);
    ASSERT_EQ(picture.height(), 960);

    // Count the grass in full light, the grass in shadow (same hue, clearly darker),
    // the label's white and the sky-less rest.
    int litGrass = 0, shadowedGrass = 0, white = 0, distinct = 0;
    Rgb first = picture.at(0, 0);
    for (int y = 0; y < picture.height(); y += 2) {
        for (int x = 0; x < picture.width(); x += 2) {
            const Rgb p = picture.at(x, y);
            if (!Near(p, first, 24)) ++distinct;
            const bool greenest = p.g > p.r + 20 && p.g > p.b + 20;
            if (greenest && p.g > 170) ++litGrass;
            // Grass's hue (not the darker tree crown's), clearly darker than in the light.
            const double rg = double(p.r) / std::max(p.g, 1), bg = double(p.b) / std::max(p.g, 1);
            if (greenest && p.g < 140 && p.g > 50 && rg > 0.57 && rg < 0.75 && bg > 0.45 &&
                bg < 0.65)
                ++shadowedGrass;
            if (p.r > 235 && p.g > 235 && p.b > 235) ++white;
        }
    }
    std::printf("lit grass %d, shadowed grass %d, white %d, distinct %d\n", litGrass, shadowedGrass,
                white, distinct);
    const int samples = (picture.width() / 2) * (picture.height() / 2);
    EXPECT_GT(distinct, samples / 20) << "the picture is nearly one colour";
    EXPECT_GT(litGrass, samples / 10) << "no lit ground";
    EXPECT_GT(shadowedGrass, 200) << "no shadows on the ground";
    EXPECT_GT(white, 60) << "the price label is missing";
    std::filesystem::remove(png);
}

}  // namespace showcase_visual_test

// The renderer on an OpenGL ES 3.0 context, as on phones, draws what it draws on the
// desktop's 3.3 core context: the same scenes rendered by the real binary under Mesa on a
// virtual X display (Xvfb), compared pixel by pixel.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "support/picture.h"
#include "support/platform.h"
#include "support/temp_dir.h"

namespace es_picture_test {

using test::Picture;
using test::Rgb;

// Draws frame 20 of a scene on one context into a PNG; returns the path.
std::string Draw(const test::TempDir& dir, const std::string& scene, const std::string& api) {
    const std::string png = (dir.path() / (api + ".png")).string();
    const std::string sceneArg = scene.empty() ? "" : " --scene " + scene;
    const std::string command =
        "xvfb-run -a -s '-screen 0 1024x1024x24' env SDL_VIDEODRIVER=x11 "
        "SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 " +
        std::string(HAMLET_BINARY) + " --gl " + api + sceneArg +
        " --frames 20 --seed 1 --data-dir " + (dir.path() / api).string() + " --screenshot " + png +
        " > /dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return png;
}

TEST(EsPicture, TheShowcaseAndTheFirstLevelLookAlikeOnBothContexts) {
    std::string why;
    if (!::test::CanRunTheGame(&why)) GTEST_SKIP() << why;
    // The showcase scene, and the game's first scene (the first level of a new game).
    for (const std::string scene : {"scenes/Showcase", ""}) {
        test::TempDir dir;
        Picture core(Draw(dir, scene, "core"));
        Picture es(Draw(dir, scene, "es"));
        ASSERT_TRUE(core.ok() && es.ok()) << scene << ": " << test::Picture::Error();
        ASSERT_EQ(core.width(), es.width());
        ASSERT_EQ(core.height(), es.height());

        // Per pixel, the largest difference of a channel.
        int over = 0, largest = 0, drawn = 0;
        long long sum = 0;
        const int pixels = core.width() * core.height();
        for (int y = 0; y < core.height(); ++y)
            for (int x = 0; x < core.width(); ++x) {
                const Rgb a = core.at(x, y), b = es.at(x, y);
                const int d =
                    std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
                sum += d;
                const Rgb corner = es.at(0, 0);
                if (std::abs(b.r - corner.r) + std::abs(b.g - corner.g) > 24) ++drawn;
                largest = std::max(largest, d);
                if (d > 8) ++over;
            }
        std::printf("%s: mean difference %.3f, largest %d, %d of %d pixels over 8\n",
                    scene.empty() ? "first level" : scene.c_str(), double(sum) / pixels, largest,
                    over, pixels);
        EXPECT_GT(drawn, pixels / 10) << scene << ": the ES picture is nearly one colour";
        EXPECT_LT(double(sum) / pixels, 1.0) << scene;
        EXPECT_LT(over, pixels / 200) << scene << ": more than half a percent of the pixels differ";
    }
}

}  // namespace es_picture_test

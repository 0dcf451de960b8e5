/*
 * Checks how an image becomes a chain of ever smaller levels stored one after another in a single
 * byte array. A table of small images covers level sizes, offsets and averaged values. Further
 * tests cover the one-channel form used for white images, which must match the one built from
 * coverage alone, and the input that is refused.
 */
#include "engine/core/texture_pixels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <stdexcept>
#include <vector>

namespace engine {
namespace texture_pixels_test {

// RGBA for a row-major list of (r, g, b, a).
std::vector<std::uint8_t> Rgba(std::initializer_list<std::array<int, 4>> pixels) {
    std::vector<std::uint8_t> out;
    for (const auto& p : pixels)
        for (int c : p) out.push_back(static_cast<std::uint8_t>(c));
    return out;
}

TEST(TexturePixels, LevelsAverageTwoByTwoAndClampAtAnOddEdge) {
    struct Case {
        const char* what;
        int width, height;
        std::vector<std::uint8_t> rgba;
        std::vector<int> levelSizes;  // width, height of each level
        std::vector<std::uint8_t> lastLevel;
    };
    // In the first case red is 3 / 4 = 0.75 and becomes 1, blue 255 / 4 = 63.75 becomes 64, and
    // alpha 510 / 4 = 127.5 becomes 128. In the second, 50 is the mean of 0 and 100.
    const Case cases[] = {
        {"2 x 2 to one, rounded",
         2,
         2,
         Rgba({{0, 10, 255, 255}, {1, 10, 0, 255}, {0, 11, 0, 0}, {2, 10, 0, 0}}),
         {2, 2, 1, 1},
         {1, 10, 64, 128}},
        {"3 x 1: the last column is its own neighbour",
         3,
         1,
         Rgba({{0, 0, 0, 255}, {100, 0, 0, 255}, {40, 0, 0, 255}}),
         {3, 1, 1, 1},
         {50, 0, 0, 255}},
        {"1 x 4 halves only its height",
         1,
         4,
         Rgba({{8, 0, 0, 255}, {0, 0, 0, 255}, {4, 0, 0, 255}, {4, 0, 0, 255}}),
         {1, 4, 1, 2, 1, 1},
         {4, 0, 0, 255}},
    };
    for (const Case& c : cases) {
        const TexturePixels p = MakeTexturePixels(c.width, c.height, c.rgba.data(), true);
        ASSERT_EQ(p.channels, 4) << c.what;
        ASSERT_EQ(p.levels * 2, static_cast<int>(c.levelSizes.size())) << c.what;
        // Sums the levels so far, which is where the next must start: 1 x 4 has offsets 0, 16 and
        // 24, and 28 bytes in all.
        std::size_t total = 0;
        for (int level = 0; level < p.levels; ++level) {
            EXPECT_EQ(p.levelWidth(level), c.levelSizes[level * 2]) << c.what;
            EXPECT_EQ(p.levelHeight(level), c.levelSizes[level * 2 + 1]) << c.what;
            EXPECT_EQ(p.offset(level), total) << c.what;
            total += std::size_t(p.levelWidth(level)) * p.levelHeight(level) * 4;
        }
        ASSERT_EQ(p.bytes.size(), total) << c.what;
        // Each case ends in a 1 x 1 level of four channels, so its pixel is the last four bytes.
        const std::vector<std::uint8_t> last(p.bytes.end() - 4, p.bytes.end());
        EXPECT_EQ(last, c.lastLevel) << c.what;
        EXPECT_TRUE(std::equal(c.rgba.begin(), c.rgba.end(), p.bytes.begin()))
            << c.what << ": level 0 is the image";
    }
}

TEST(TexturePixels, AWhiteImageKeepsOnlyItsAlpha) {
    const auto white = Rgba({{255, 255, 255, 0}, {255, 255, 255, 200}});
    const TexturePixels p = MakeTexturePixels(2, 1, white.data(), true);
    EXPECT_EQ(p.channels, 1);
    // Level 0 is the two alphas, and 100 is their mean, the 1 x 1 level.
    EXPECT_EQ(p.bytes, (std::vector<std::uint8_t>{0, 200, 100}));

    // A single green value of 254 is enough to keep all four channels.
    const auto grey = Rgba({{255, 255, 255, 0}, {255, 254, 255, 200}});
    EXPECT_EQ(MakeTexturePixels(2, 1, grey.data(), false).channels, 4) << "one grey pixel";

    const TexturePixels coverage = MakeCoverageTexturePixels(2, 1, {0, 200}, true);
    EXPECT_EQ(coverage.bytes, p.bytes) << "coverage given as it is gives the same";
}

TEST(TexturePixels, RefusesAnEmptyImageOrTooLittleCoverage) {
    EXPECT_THROW(MakeTexturePixels(0, 4, nullptr, true), std::invalid_argument);
    // 2 x 2 needs four coverage values and gets three.
    EXPECT_THROW(MakeCoverageTexturePixels(2, 2, {1, 2, 3}, true), std::invalid_argument);
}

}  // namespace texture_pixels_test
}  // namespace engine

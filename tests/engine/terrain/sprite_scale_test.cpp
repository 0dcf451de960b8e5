/*
 * Checks ScaleSprite on a two-pixel image whose scaled values can be worked out by hand. The first
 * test compares the reds of the first output row under each filter, and the second covers sizes
 * that are refused and a sprite that has a size but no pixels.
 */
#include "engine/terrain/sprite_scale.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

namespace engine {
namespace sprite_scale_test {

// A 2 × 1 sprite: black on the left, white on the right, both opaque.
std::unique_ptr<Sprite> BlackWhite() {
    auto s = std::make_unique<Sprite>();
    s->width = 2;
    s->height = 1;
    s->rgba = {0, 0, 0, 255, 255, 255, 255, 255};
    return s;
}

std::vector<int> Reds(const Sprite& s) {
    std::vector<int> out;
    for (std::size_t i = 0; i < s.rgba.size(); i += 4) out.push_back(s.rgba[i]);
    return out;
}

TEST(ScaleSprite, FiltersAtPixelCentresWithEdgesClamped) {
    struct Case {
        FilterMode mode;
        int width;
        std::vector<int> reds;
    };
    // An output pixel samples at (i + 0.5) * 2 / width - 0.5. At width 4, pixel 1 samples at 0.25
    // and gives 63.75, rounded to 64, while pixel 0 falls at -0.25 and clamps to black. At width 1
    // the sample is halfway: 127.5, rounded to 128.
    const Case cases[] = {
        {FilterMode::Point, 4, {0, 0, 255, 255}},      {FilterMode::Bilinear, 4, {0, 64, 191, 255}},
        {FilterMode::Trilinear, 4, {0, 64, 191, 255}}, {FilterMode::Bilinear, 1, {128}},
        {FilterMode::Bilinear, 2, {0, 255}},
    };
    for (const Case& c : cases) {
        auto out = ScaleSprite(*BlackWhite(), c.width, 3, c.mode);
        ASSERT_EQ(out->width, c.width);
        ASSERT_EQ(out->height, 3);
        ASSERT_EQ(out->rgba.size(), static_cast<std::size_t>(c.width) * 3 * 4);
        const std::vector<int> reds = Reds(*out);
        std::vector<int> firstRow(reds.begin(), reds.begin() + c.width);
        EXPECT_EQ(firstRow, c.reds) << static_cast<int>(c.mode) << " to " << c.width;
        EXPECT_EQ(out->rgba[3], 255) << "alpha is filtered too";
    }
}

TEST(ScaleSprite, RefusesImpossibleSizesAndKeepsPixellessSprites) {
    EXPECT_THROW(ScaleSprite(*BlackWhite(), 0, 4, FilterMode::Bilinear), std::invalid_argument);
    EXPECT_THROW(ScaleSprite(*BlackWhite(), 4, 100000, FilterMode::Point), std::invalid_argument);
    // Width 3 needs 12 bytes, but the buffer holds 8.
    auto lying = BlackWhite();
    lying->width = 3;  // pixels of a 2 × 1 image
    EXPECT_THROW(ScaleSprite(*lying, 4, 4, FilterMode::Point), std::invalid_argument);

    // No pixels at all is not treated as a mismatch: the result takes the new size and stays
    // empty.
    Sprite headless;
    headless.width = 64;
    headless.height = 64;
    auto out = ScaleSprite(headless, 8, 8, FilterMode::Bilinear);
    EXPECT_EQ(out->width, 8);
    EXPECT_TRUE(out->rgba.empty());
}

}  // namespace sprite_scale_test
}  // namespace engine

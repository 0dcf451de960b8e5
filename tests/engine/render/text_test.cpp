/*
 * Checks two rules for text laid over the game: a line shrinks to the width it is given, and a
 * world label fades as it nears the interface's areas. Both are tested through tables of cases,
 * calling the functions directly with no world or screen. The fitted height is checked against the
 * default font atlas's own measure, so the two must agree on a line's width.
 */
#include "engine/render/text.h"

#include "engine/render/font_atlas.h"

#include <vector>

#include <gtest/gtest.h>

namespace engine::test {
namespace text_test {

TEST(TextFitTest, ALineTooWideForItsRectangleIsDrawnSmallerToFit) {
    struct Case {
        const char* text;
        bool shrink;
        float width;
        bool smaller;
    };
    // At height 64 two digits fit in 100 and four do not. With shrinking off, the same four digits
    // keep the full height and overflow.
    const Case cases[] = {
        {"12", true, 100, false},   // fits as it is
        {"1234", true, 100, true},  // four digits in a chip for two
        {"1234", false, 100, false},
        {"", true, 10, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Text label;
        label.text = c.text;
        label.shrinkToFit = c.shrink;
        const float drawn = label.FittedHeight(64.0f, c.width);
        EXPECT_EQ(drawn < 64.0f, c.smaller);
        // An empty line has no width to fit, and an unshrunk one may be wider than its rectangle,
        // so the measured width is held to the limit only for the rest.
        if (c.shrink && *c.text) {
            EXPECT_LE(FontAtlas::Default().Measure(c.text, drawn), c.width + 1e-3f);
        }
    }
}

// How much of a price shows next to the interface's areas: a bar across the top of a
// 540 × 960 screen (100 px high) and, for some cases, a button at the bottom right.
TEST(WorldLabelVisibilityTest, FadesWithTheGapToTheNearestArea) {
    // Rectangles are left, top, right, bottom, not position and size: the button is 100 px square.
    const glm::vec4 bar{0, 0, 540, 100}, button{440, 860, 540, 960};
    struct Case {
        const char* name;
        glm::vec4 label;
        std::vector<glm::vec4> areas;
        float visibility;
    };
    // Visibility is the gap divided by the band, held between 0 and 1; 16 px giving 0.5 makes the
    // band 32. Off a corner the gap is the straight distance: 12 across and 16 down give 20, so
    // 0.625. With several areas the smallest gap decides, whatever their order.
    const Case cases[] = {
        {"no area anywhere", {200, 40, 260, 70}, {}, 1.0f},
        {"inside the bar", {200, 40, 260, 70}, {bar}, 0.0f},
        {"reaching 1 px into the bar", {200, 99, 260, 129}, {bar}, 0.0f},
        {"touching the bar's edge", {200, 100, 260, 130}, {bar}, 0.0f},
        {"1 px below the bar", {200, 101, 260, 131}, {bar}, 1.0f / kWorldLabelFadeBand},
        {"half the band below", {200, 116, 260, 146}, {bar}, 0.5f},
        {"a whole band below", {200, 132, 260, 162}, {bar}, 1.0f},
        {"far below", {200, 500, 260, 530}, {bar}, 1.0f},
        {"by the button's corner, 12 and 16 px off", {368, 828, 428, 844}, {bar, button},
         20.0f / kWorldLabelFadeBand},
        {"the nearer area counts: under the button", {460, 900, 520, 930}, {bar, button}, 0.0f},
        {"the nearer area counts: 8 px left of the button", {372, 900, 432, 930},
         {bar, button}, 8.0f / kWorldLabelFadeBand},
        {"the nearer area counts: between both", {200, 108, 260, 138}, {button, bar},
         8.0f / kWorldLabelFadeBand},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(WorldLabelVisibility(c.label, c.areas), c.visibility, 1e-5f) << c.name;
}

}  // namespace text_test
}  // namespace engine::test

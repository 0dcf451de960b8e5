/*
 * Pins down where RectTransform places elements and where GridLayoutGroup places its children. The
 * parameterised tests run on two screen shapes, set anchors, pivots, offsets and parent scales,
 * then compare the resulting rectangles with hand-computed ones in canvas units and, through
 * ToScreen, in pixels. The other tests change the hierarchy step by step, each step starting from
 * the state the last one left, so the rows of their tables cannot be reordered. Rectangles are
 * read directly after a change, while grid cells need a frame to be laid out first.
 */
#include <functional>
#include <string>
#include <vector>

#include "tests/engine/ui/ui_fixture.h"

#include "engine/ui/grid_layout_group.h"

namespace engine::test {
namespace layout_test {

struct Screen {
    glm::ivec2 size;
    float scale;        // pixels per canvas unit (height matched: H / 1920)
    float canvasWidth;  // canvas units
};
// The scale follows from the height and the canvas width from the scale: 2400 / 1920 = 1.25 and
// 1080 / 1.25 = 864. All three values must change together.
const Screen kScreens[] = {
    {{540, 960}, 0.5f, 1080.0f},
    {{1080, 2400}, 1.25f, 864.0f},  // a taller phone: the canvas is narrower
};

// Canvas rectangle (y up) → screen pixels (y down).
UiRect ToScreen(const Screen& s, glm::vec2 min, glm::vec2 max) {
    // Flipping y swaps the edges, so the canvas top gives the smaller pixel y. On the 1080x2400
    // screen a bar from y 1760 to 1920 spans pixels 2400 - 1920 * 1.25 = 0 to 2400 - 1760 * 1.25 =
    // 200.
    const float h = static_cast<float>(s.size.y);
    return {{min.x * s.scale, h - max.y * s.scale}, {max.x * s.scale, h - min.y * s.scale}};
}

void ExpectRect(const UiRect& got, const UiRect& want, const std::string& what) {
    EXPECT_NEAR(got.min.x, want.min.x, 1e-3f) << what;
    EXPECT_NEAR(got.min.y, want.min.y, 1e-3f) << what;
    EXPECT_NEAR(got.max.x, want.max.x, 1e-3f) << what;
    EXPECT_NEAR(got.max.y, want.max.y, 1e-3f) << what;
}

class LayoutOnScreen : public UiTest, public ::testing::WithParamInterface<Screen> {
protected:
    // The size must reach the base constructor, so that the fixture is built for this screen
    // before the test body runs.
    LayoutOnScreen() : UiTest(GetParam().size) {}
};

TEST_P(LayoutOnScreen, AnchorsAndPivotsPlaceElementsAgainstTheCanvas) {
    const Screen& s = GetParam();
    const float W = s.canvasWidth;
    struct Case {
        const char* name;
        // The size is added to the span between the anchors, so a negative one leaves margins: -40
        // across the full width W gives W - 40, centred, from 20 to W - 20. The offset runs from
        // the anchor to the pivot: with pivot (0.25, 0.75), size 200 and the pivot at (W / 2,
        // 400), the left edge is W / 2 - 50 and the bottom 400 - 150 = 250.
        glm::vec2 anchorMin, anchorMax, pivot, at, size;
        glm::vec2 wantMin, wantMax;  // canvas units
    };
    const Case cases[] = {
        {"centred",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {200, 100},
         {W / 2 - 100, 910},
         {W / 2 + 100, 1010}},
        {"top bar stretched across",
         {0, 1},
         {1, 1},
         {0.5f, 1},
         {0, 0},
         {0, 160},
         {0, 1760},
         {W, 1920}},
        {"bottom left, pivot at its corner",
         {0, 0},
         {0, 0},
         {0, 0},
         {40, 60},
         {100, 100},
         {40, 60},
         {140, 160}},
        {"top right, pivot at its corner",
         {1, 1},
         {1, 1},
         {1, 1},
         {-20, -30},
         {100, 50},
         {W - 120, 1840},
         {W - 20, 1890}},
        {"stretched with margins",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {0, 0},
         {-40, -100},
         {20, 50},
         {W - 20, 1870}},
        {"pivot off centre moves the rectangle, not the anchor point",
         {0.5f, 0},
         {0.5f, 0},
         {0.25f, 0.75f},
         {0, 400},
         {200, 200},
         {W / 2 - 50, 250},
         {W / 2 + 150, 450}},
    };
    for (const Case& c : cases) {
        RectTransform& rt = Element(c.name);
        rt.anchorMin = c.anchorMin;
        rt.anchorMax = c.anchorMax;
        rt.pivot = c.pivot;
        rt.anchoredPosition = c.at;
        rt.sizeDelta = c.size;
        ExpectRect(rt.CanvasRect(), {c.wantMin, c.wantMax}, c.name);
        ExpectRect(rt.ScreenRect(), ToScreen(s, c.wantMin, c.wantMax), c.name);
    }
}

TEST_P(LayoutOnScreen, ChildrenFollowTheirParentAndItsScale) {
    const Screen& s = GetParam();
    RectTransform& panel = Fixed("Panel", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 400});
    RectTransform& corner = Fixed("Corner", {1, 1}, {1, 1}, {0, 0}, {100, 100}, &panel.object());
    const float cx = s.canvasWidth / 2;
    // The panel spans cx - 200 to cx + 200 and 760 to 1160, and the child hangs from its top right
    // corner.
    ExpectRect(corner.CanvasRect(), {{cx + 100, 1060}, {cx + 200, 1160}}, "unscaled");
    // Scaling the panel by half about its centre takes its children along.
    panel.transform().SetLocalScale({0.5f, 0.5f, 1.0f});
    ExpectRect(panel.CanvasRect(), {{cx - 100, 860}, {cx + 100, 1060}}, "scaled panel");
    // Both the child's size and its distance from the panel's centre halve: 100 to 200 right of cx
    // becomes 50 to 100.
    ExpectRect(corner.CanvasRect(), {{cx + 50, 1010}, {cx + 100, 1060}}, "scaled child");
}

TEST_P(LayoutOnScreen, PositionInPixelsAndAnchoredPositionAgree) {
    const Screen& s = GetParam();
    RectTransform& bar = Fixed("Bar", {0, 1}, {0.5f, 0.5f}, {100, -100}, {96, 96});
    // The pixel position is that of the pivot, measured from the top left. The anchor is the top
    // left corner too, so (100, -100) becomes 100 * scale on both axes.
    const glm::vec2 px = bar.position();
    EXPECT_NEAR(px.x, 100 * s.scale, 1e-3f);
    EXPECT_NEAR(px.y, 100 * s.scale, 1e-3f);
    // An icon in another corner, under a scaled parent, sent to the bar's pixel position.
    RectTransform& holder = Fixed("Holder", {1, 0}, {1, 0}, {-10, 10}, {300, 300});
    holder.transform().SetLocalScale({2, 2, 1});
    RectTransform& icon = Fixed("Icon", {0, 0}, {0.5f, 0.5f}, {0, 0}, {50, 50}, &holder.object());
    // To land on the pixel, the setter has to undo the canvas scale, the holder's scale of 2 and
    // the icon's own anchor. Reading the position back alone could hide an error shared by both
    // directions, so the rectangle's centre, which is the pivot here, is compared as well.
    icon.SetPosition(px);
    EXPECT_NEAR(icon.position().x, px.x, 1e-3f);
    EXPECT_NEAR(icon.position().y, px.y, 1e-3f);
    EXPECT_NEAR(icon.ScreenRect().center().x, px.x, 1e-3f);
    EXPECT_NEAR(icon.ScreenRect().center().y, px.y, 1e-3f);
}

// An element is laid out in what holds it now: another parent, a parent that lost its
// RectTransform, a canvas of its own, each seen at once though it was laid out just before.
TEST_F(UiTest, AnElementIsLaidOutInWhatHoldsItNow) {
    // On a canvas of 1080 x 1920 the panel's lower left corner is (340, 760), so the icon's offset
    // (10, 20) puts it at (350, 780).
    RectTransform& panel = Fixed("Panel", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 400});
    RectTransform& icon = Fixed("Icon", {0, 0}, {0, 0}, {10, 20}, {50, 50}, &panel.object());
    // Has no RectTransform, so the search for the icon's parent rectangle must pass over it to the
    // panel.
    Object& holder = world.CreateObject("Holder", &panel.transform());
    const struct {
        const char* what;
        std::function<void()> change;
        UiRect want;
        // Null once the icon is a canvas itself: it then fills the screen and its offset no longer
        // counts.
        RectTransform* parent;
    } steps[] = {
        {"in the panel", [] {}, {{350, 780}, {400, 830}}, &panel},
        {"moved to the canvas",
         [&] { icon.transform().SetParent(&canvasObject->transform(), false); },
         {{10, 20}, {60, 70}},
         canvasObject->GetComponent<RectTransform>()},
        {"under a plain object in the panel",
         [&] { icon.transform().SetParent(&holder.transform(), false); },
         {{350, 780}, {400, 830}},
         &panel},
        {"the panel's rectangle gone",
         [&] {
             // Only the component goes; the panel object stays and still holds the icon through
             // the holder. The frame lets the destruction take effect before the check, and no
             // later step may use the panel reference.
             world.Destroy(panel);
             Frame();
         },
         {{10, 20}, {60, 70}},
         canvasObject->GetComponent<RectTransform>()},
        {"a canvas of its own",
         [&] { icon.object().AddComponent<Canvas>(); },
         {{0, 0}, {1080, 1920}},
         nullptr},
    };
    for (const auto& step : steps) {
        step.change();
        ExpectRect(icon.CanvasRect(), step.want, step.what);
        EXPECT_EQ(icon.parentRect(), step.parent) << step.what;
    }
}

INSTANTIATE_TEST_SUITE_P(TwoScreens, LayoutOnScreen, ::testing::ValuesIn(kScreens),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, hence the
                             // x: 540x960.
                             return std::to_string(info.param.size.x) + "x" +
                                    std::to_string(info.param.size.y);
                         });

class GridTest : public UiTest {};

TEST_F(GridTest, PlacesActiveChildrenInRowsOfFixedColumns) {
    RectTransform& area = Fixed("Grid", {0, 1}, {0, 1}, {0, 0}, {400, 600});
    auto& grid = area.object().AddComponent<GridLayoutGroup>();
    grid.cellSize = {100, 80};
    grid.spacing = {10, 20};
    grid.constraintCount = 2;
    // The places expected below use 5 as the left padding and 7 as the top one.
    grid.padding = {5, 0, 7, 0};
    RectTransform* cells[6];
    for (int i = 0; i < 6; ++i) {
        cells[i] = &Element(("Cell" + std::to_string(i)).c_str(), &area.object());
        cells[i]->pivot = i == 3 ? glm::vec2(0.2f, 0.9f) : glm::vec2(0.5f);  // pivots do not matter
    }
    cells[2]->object().SetActive(false);  // skipped: the next one takes its cell
    Frame();
    const UiRect a = area.CanvasRect();
    // The place each child takes, -1 for the inactive one; those after it move up by one.
    const int slotOf[] = {0, 1, -1, 2, 3, 4};
    for (int i = 0; i < 6; ++i) {
        if (slotOf[i] < 0) continue;
        const int col = slotOf[i] % 2, row = slotOf[i] / 2;
        // The steps are cell plus spacing: 100 + 10 across and 80 + 20 down. Cell 3 has place 2,
        // so column 0 of row 1: its left is 5 from the area's left and its bottom 7 + 100 + 80 =
        // 187 below the area's top.
        const glm::vec2 min{a.min.x + 5 + col * 110.0f, a.max.y - 7 - row * 100.0f - 80};
        ExpectRect(cells[i]->CanvasRect(), {min, min + glm::vec2(100, 80)},
                   "cell " + std::to_string(i));
    }
}

// Cells that come, go or move elsewhere take their places at the next layout, the others
// closing up behind them.
TEST_F(GridTest, CellsComingOrGoingAreLaidOutAtTheNextFrame) {
    RectTransform& area = Fixed("Grid", {0, 1}, {0, 1}, {0, 0}, {400, 600});
    auto& grid = area.object().AddComponent<GridLayoutGroup>();
    grid.constraintCount = 2;
    // Entries are not removed when cells leave, so cells[0] must not be used after the step that
    // destroys it. The checks find cells by name instead.
    std::vector<RectTransform*> cells;
    for (int i = 0; i < 3; ++i)
        cells.push_back(&Element(("Cell" + std::to_string(i)).c_str(), &area.object()));
    // Created before Cell3, so once it has a rectangle it takes the place between Cell2 and Cell3.
    Object& plain = world.CreateObject("Plain", &area.transform());  // no rectangle: no cell
    Frame();
    const struct {
        const char* what;
        std::function<void()> change;
        std::vector<const char*> order;  // the cells, in their places
    } steps[] = {
        {"one added",
         [&] { cells.push_back(&Element("Cell3", &area.object())); },
         {"Cell0", "Cell1", "Cell2", "Cell3"}},
        {"one moved out",
         [&] { cells[1]->transform().SetParent(&canvasObject->transform()); },
         {"Cell0", "Cell2", "Cell3"}},
        {"one destroyed", [&] { world.Destroy(cells[0]->object()); }, {"Cell2", "Cell3"}},
        {"a rectangle given to the plain one",
         [&] { plain.AddComponent<RectTransform>(); },
         {"Cell2", "Plain", "Cell3"}},
    };
    for (const auto& step : steps) {
        step.change();
        Frame();
        Frame();  // what was destroyed has gone
        for (std::size_t i = 0; i < step.order.size(); ++i) {
            const Transform* cell = area.transform().Find(step.order[i]);
            ASSERT_NE(cell, nullptr) << step.what << ": " << step.order[i];
            const RectTransform& rt = *cell->object().GetComponent<RectTransform>();
            // Only the order is tested here, since the expected position comes from the grid
            // itself; the test above covers the geometry.
            EXPECT_EQ(rt.anchoredPosition, grid.CellPosition(static_cast<int>(i), rt.pivot))
                << step.what << ": " << step.order[i];
        }
    }
}

}  // namespace layout_test
}  // namespace engine::test

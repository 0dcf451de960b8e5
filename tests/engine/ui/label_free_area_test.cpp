#include "engine/ui/label_free_area.h"

#include <gtest/gtest.h>

#include "tests/engine/ui/ui_fixture.h"

#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/register_render_types.h"
#include "engine/render/render_scene.h"
#include "engine/render/text.h"

namespace engine::test {
namespace label_free_area_test {

// A bar across the top of a 540 × 960 screen (100 px high) that keeps world labels out, a
// camera at the origin looking along +Z, and two prices 10 m ahead: one high up, which
// lands under the bar, and one in the middle of the view.
class LabelFreeAreaTest : public UiTest {
public:
    LabelFreeAreaTest() {
        RegisterRenderTypes();
        RectTransform& bar = Fixed("Bar", {0.5f, 1.0f}, {0.5f, 1.0f}, {0, 0}, {1080, 200});
        bar.object().AddComponent<Image>();
        area = &bar.object().AddComponent<LabelFreeArea>();
        camera = &world.CreateObject("Camera").AddComponent<Camera>();
        high = &Price("High", {0.0f, 5.0f, 10.0f});
        middle = &Price("Middle", {0.0f, 0.0f, 10.0f});
        Frame();
    }
    Text& Price(const char* name, glm::vec3 at) {
        Object& o = world.CreateObject(name);
        o.transform().SetPosition(at);
        Text& t = o.AddComponent<Text>();
        t.text = "120";
        return t;
    }
    bool Shown(const Text& t) { return WorldLabelShown(t, *camera, world.facility<RenderScene>()); }
    float Visibility(const Text& t) {
        return WorldLabelVisibility(t, *camera, world.facility<RenderScene>());
    }

    LabelFreeArea* area = nullptr;
    Camera* camera = nullptr;
    Text* high = nullptr;
    Text* middle = nullptr;
};

TEST_F(LabelFreeAreaTest, APriceUnderTheBarIsLeftOutWhileOneElsewhereShows) {
    glm::vec4 r;
    ASSERT_TRUE(WorldLabelScreenRect(*high, *camera, r));
    EXPECT_LT(r.y, 100.0f) << "the high price reaches into the bar";
    ASSERT_EQ(world.facility<RenderScene>().labelFreeAreas().size(), 1u);
    const glm::vec4 a = world.facility<RenderScene>().labelFreeAreas()[0];
    EXPECT_NEAR(a.y, 0.0f, 0.5f);
    EXPECT_NEAR(a.w, 100.0f, 0.5f);
    EXPECT_FALSE(Shown(*high));
    EXPECT_TRUE(Shown(*middle));
    EXPECT_EQ(Visibility(*high), 0.0f);
}

// A price brought down slowly from under the bar comes back by degrees, never all at once.
TEST_F(LabelFreeAreaTest, APriceLeavingTheBarFadesIn) {
    float last = 0.0f;
    bool between = false;
    for (float y = 5.0f; y >= 2.0f; y -= 0.05f) {
        high->transform().SetPosition({0.0f, y, 10.0f});
        Frame();
        const float v = Visibility(*high);
        EXPECT_GE(v, last) << "at y " << y;
        EXPECT_LE(v - last, 0.25f) << "a jump at y " << y;
        between = between || (v > 0.0f && v < 1.0f);
        last = v;
    }
    EXPECT_TRUE(between);
    EXPECT_EQ(last, 1.0f);
}

// What gives the price back: the area switched off, its element hidden, or the price
// moved down out of the bar; and a camera turned away shows neither.
TEST_F(LabelFreeAreaTest, ThePriceShowsAgainOnceNothingCoversIt) {
    struct Case {
        const char* name;
        void (*change)(LabelFreeAreaTest&);
        bool highShown, middleShown;
    };
    const Case cases[] = {
        {"the area disabled", [](LabelFreeAreaTest& t) { t.area->SetEnabled(false); }, true, true},
        {"the bar hidden", [](LabelFreeAreaTest& t) { t.area->object().SetActive(false); }, true,
         true},
        {"the price moved below the bar",
         [](LabelFreeAreaTest& t) {
             t.high->transform().SetPosition({0.0f, 3.5f, 10.0f});
         },
         true, true},
        {"the price moved sideways, still under the bar",
         [](LabelFreeAreaTest& t) {
             t.high->transform().SetPosition({2.0f, 5.0f, 10.0f});
         },
         false, true},
        {"the prices behind the camera",
         [](LabelFreeAreaTest& t) {
             t.high->transform().SetPosition({0.0f, 5.0f, -10.0f});
             t.middle->transform().SetPosition({0.0f, 0.0f, -10.0f});
         },
         false, false},
    };
    for (const Case& c : cases) {
        area->SetEnabled(true);
        area->object().SetActive(true);
        high->transform().SetPosition({0.0f, 5.0f, 10.0f});
        middle->transform().SetPosition({0.0f, 0.0f, 10.0f});
        c.change(*this);
        Frame();
        EXPECT_EQ(Shown(*high), c.highShown) << c.name;
        EXPECT_EQ(Shown(*middle), c.middleShown) << c.name;
        // Nothing near the bar any more, or the bar ignored: the label shows in full.
        if (c.highShown) {
            EXPECT_EQ(Visibility(*high), 1.0f) << c.name;
        }
        EXPECT_EQ(Visibility(*middle), c.middleShown ? 1.0f : 0.0f) << c.name;
    }
}

// The coin beside a price goes with it, by the price's own rule: none beside a price under
// the bar or one that draws nothing, as faded as a price in the fading band, in full beside a
// clear one; a coin of no price draws on its own, under the bar too.
TEST_F(LabelFreeAreaTest, ACoinBesideAPriceIsDrawnAsMuchAsThePrice) {
    const auto coin = [&](Text* price, glm::vec3 at) -> MeshRenderer& {
        Object& o = world.CreateObject("Coin");
        o.transform().SetPosition(at);
        MeshRenderer& r = o.AddComponent<MeshRenderer>();
        r.SetMesh(BuiltInMesh("cylinder"));
        r.fadesWith = price;
        return r;
    };
    MeshRenderer& highCoin = coin(high, {-1.0f, 5.0f, 10.0f});
    MeshRenderer& middleCoin = coin(middle, {-1.0f, 0.0f, 10.0f});
    MeshRenderer& loneCoin = coin(nullptr, {1.0f, 5.0f, 10.0f});
    const RenderScene& scene = world.facility<RenderScene>();
    const auto drawn = [&](const MeshRenderer& r) { return MeshDrawnFraction(r, *camera, scene); };

    struct Case {
        const char* name;
        void (*change)(LabelFreeAreaTest&);
        float highCoin, middleCoin;  // < 0: the high price's own fraction, strictly inside 0..1
    };
    const Case cases[] = {
        {"the high price under the bar", [](LabelFreeAreaTest&) {}, 0.0f, 1.0f},
        {"the high price in the fading band",
         [](LabelFreeAreaTest& t) {
             t.high->transform().SetPosition({0.0f, 4.0f, 10.0f});
         },
         -1.0f, 1.0f},
        {"the bar switched off", [](LabelFreeAreaTest& t) { t.area->SetEnabled(false); }, 1.0f,
         1.0f},
        {"the middle price switched off", [](LabelFreeAreaTest& t) { t.middle->SetEnabled(false); },
         0.0f, 0.0f},
        {"the middle price's object hidden",
         [](LabelFreeAreaTest& t) { t.middle->object().SetActive(false); }, 0.0f, 0.0f},
        {"the middle price emptied", [](LabelFreeAreaTest& t) { t.middle->text.clear(); }, 0.0f,
         0.0f},
    };
    for (const Case& c : cases) {
        area->SetEnabled(true);
        middle->SetEnabled(true);
        middle->object().SetActive(true);
        middle->text = "120";
        high->transform().SetPosition({0.0f, 5.0f, 10.0f});
        c.change(*this);
        Frame();
        if (c.highCoin < 0.0f) {
            const float v = Visibility(*high);
            EXPECT_GT(v, 0.0f) << c.name;
            EXPECT_LT(v, 1.0f) << c.name;
            EXPECT_FLOAT_EQ(drawn(highCoin), v) << c.name;
        } else {
            EXPECT_EQ(drawn(highCoin), c.highCoin) << c.name;
        }
        EXPECT_EQ(drawn(middleCoin), c.middleCoin) << c.name;
        EXPECT_EQ(drawn(loneCoin), 1.0f) << c.name;
    }
}

}  // namespace label_free_area_test
}  // namespace engine::test

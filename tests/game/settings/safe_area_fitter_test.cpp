// A notched screen: what sits inside a SafeAreaFitter stays clear of the notch and the
// rounded corners, and follows when the safe area or the screen changes.

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "game/settings/safe_area_fitter.h"

namespace safe_area_fitter_test {

class SafeArea : public ::testing::Test {
protected:
    void SetUp() override {
        world.MakeCurrent();
        engine::Object& canvas = world.CreateObject("Canvas");
        canvas.AddComponent<engine::Canvas>();
        engine::Object& area = world.CreateObject("SafeArea", &canvas.transform());
        area.AddComponent<engine::RectTransform>();
        fitter = &area.AddComponent<SafeAreaFitter>();
        // A button in the top right corner, as the HUD's are.
        engine::Object& button = world.CreateObject("Button", &area.transform());
        corner = &button.AddComponent<engine::RectTransform>();
        corner->anchorMin = corner->anchorMax = corner->pivot = {1.0f, 1.0f};
        corner->anchoredPosition = {-20.0f, -20.0f};
        corner->sizeDelta = {100.0f, 100.0f};
    }
    engine::World world;
    SafeAreaFitter* fitter = nullptr;
    engine::RectTransform* corner = nullptr;
};

TEST_F(SafeArea, TheCornerButtonKeepsClearOfTheNotch) {
    struct Case {
        engine::UiRect safe;  // screen pixels, y down
        glm::ivec2 screen;
    };
    const Case cases[] = {
        {{{0, 0}, {540, 960}}, {540, 960}},       // no notch
        {{{0, 90}, {540, 920}}, {540, 960}},      // a notch on top, rounded corners below
        {{{60, 0}, {1860, 1080}}, {1920, 1080}},  // landscape, the notch on the left
        {{{0, 120}, {1080, 1900}}, {1080, 1920}},
    };
    for (const Case& c : cases) {
        world.SetScreenSize(c.screen);
        world.facility<engine::EventSystem>().SetSafeArea(c.safe);
        fitter->Fit();
        const engine::UiRect r = corner->ScreenRect();
        // 20 canvas units from the safe area's top right corner, whatever the scale.
        const float units = float(c.screen.y) / 1920.0f;
        EXPECT_NEAR(r.max.x, c.safe.max.x - 20 * units, 0.01f) << c.safe.max.x;
        EXPECT_NEAR(r.min.y, c.safe.min.y + 20 * units, 0.01f) << c.safe.min.y;
        EXPECT_NEAR(r.size().x, 100 * units, 0.01f);
    }
}

}  // namespace safe_area_fitter_test

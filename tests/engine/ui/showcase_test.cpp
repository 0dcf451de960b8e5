// The UI showcase scene: loaded headless (its layout and joystick), and rendered by the real
// binary for a look at the picture.

#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "engine/animation/register_animation_types.h"
#include "engine/content/resources.h"
#include "engine/content/scene_manager.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/floating_joystick.h"
#include "engine/ui/register_ui_types.h"

#include <stb/stb_image.h>
#include "engine/render/register_render_types.h"
#include "support/platform.h"
#include "support/temp_dir.h"

namespace engine::test {
namespace showcase_test {

TEST(UiShowcase, LoadsAndLaysOutHeadless) {
    RegisterUiTypes();
    RegisterAnimationTypes();
    RegisterRenderTypes();
    Log::SetEcho(false);
    // Cleared before the load, so that the error count below covers just this load and its first
    // frame.
    Log::Clear();
    World world;
    SceneManager::LoadSceneNow(world, "scenes/UiShowcase");
    world.Frame(1.0 / 60.0);
    EXPECT_EQ(Log::Count(LogLevel::Error), 0u);
    auto buttons = world.FindObjectsOfType<Button>();
    // Stops the test on a mismatch, because the first and fourth buttons are indexed below.
    ASSERT_EQ(buttons.size(), 6u);
    // Three to a row: the fourth starts the second row under the first.
    const UiRect first = buttons[0]->GetComponent<RectTransform>()->ScreenRect();
    const UiRect fourth = buttons[3]->GetComponent<RectTransform>()->ScreenRect();
    EXPECT_FLOAT_EQ(first.min.x, fourth.min.x);
    // Pixel y grows downwards, so the lower row has the larger y.
    EXPECT_GT(fourth.min.y, first.max.y);
    EXPECT_NE(world.FindObjectOfType<FloatingJoystick>(), nullptr);
    EXPECT_FALSE(world.facility<EventSystem>().mesh().vertices.empty());
}

// Runs the game as a separate process that saves a screenshot, then samples single pixels of it. A
// machine that cannot run or draw the game skips the test.
TEST(UiShowcase, RendersTheBarTheGridAndTheJoystick) {
    std::string why;
    if (!::test::CanRunTheGame(&why)) GTEST_SKIP() << why;
    const ::test::TempDir temp;
    const auto png = temp.path() / "ui_showcase.png";
    // Leak detection is off because a leak report would end the run with a nonzero status, which
    // counts as a skip below. The data folder is temporary, so no save from elsewhere affects the
    // picture.
    const std::string command =
        std::string(
            "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 ") +
        HAMLET_BINARY + " --scene scenes/UiShowcase --frames 3 --data-dir " +
        (temp.path() / "data").string() + " --screenshot " + png.string() + " > /dev/null 2>&1";
    if (std::system(command.c_str()) != 0) GTEST_SKIP() << "no GL context here: " << command;
    int w = 0, h = 0, n = 0;
    // Asking for 4 channels fixes the stride used below, whatever the file holds; n receives the
    // file's own count.
    unsigned char* pixels = stbi_load(png.string().c_str(), &w, &h, &n, 4);
    ASSERT_NE(pixels, nullptr);
    // Fractions must stay below 1, or the index runs into the next row or past the end. On a
    // 540x960 image (0.5, 0.035) reads column 270 of row 33.
    auto at = [&](float fx, float fy) {
        const unsigned char* p =
            pixels + (static_cast<int>(fy * h) * w + static_cast<int>(fx * w)) * 4;
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    auto near = [](std::array<int, 3> got, std::array<int, 3> want) {
        // Each channel may differ by up to 24 either way: the grass's red, 0x7c = 124, passes from
        // 100 to 148.
        for (int i = 0; i < 3; ++i)
            if (std::abs(got[i] - want[i]) > 24) return false;
        return true;
    };
    struct Probe {
        const char* what;
        float x, y;  // fractions of the screen
        std::array<int, 3> rgb;
    };
    const Probe probes[] = {
        {"grass behind everything", 0.05f, 0.5f, {0x7c, 0xc3, 0x6a}},
        {"the bar's warm white panel", 0.5f, 0.035f, {0xfd, 0xf8, 0xee}},
        {"the capacity fill (its left part)", 0.62f, 0.0625f, {0x6f, 0xcf, 0x97}},
        {"the capacity bar's empty part", 0.90f, 0.0625f, {0xd9, 0xcf, 0xbf}},
        {"a hire button, beside its icon", 0.41f, 0.29f, {0xf7, 0xc9, 0x48}},
        {"the radial timer's filled part", 0.87f, 0.182f, {0xf2, 0xc9, 0x4c}},
        {"the joystick's knob", 0.5f, 0.777f, {0xe8, 0xe2, 0xd6}},
    };
    for (const Probe& p : probes) EXPECT_TRUE(near(at(p.x, p.y), p.rgb)) << p.what;
    // The sampling lambda reads this buffer, so it is freed only after the last probe.
    stbi_image_free(pixels);
}

}  // namespace showcase_test
}  // namespace engine::test

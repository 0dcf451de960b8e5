/*
 * Drives a FloatingJoystick with scripted pointer events and checks its direction, its ring and
 * knob, and when it starts and lets go. The fixture builds the touch area, the ring and the knob
 * under the canvas. A test queues pointer events and then calls Frame, which is when the stick
 * acts on them. The last test loads the same arrangement from a scene file instead, to check that
 * references to the ring and knob are resolved.
 */
#include <filesystem>
#include <fstream>

#include "tests/engine/ui/ui_fixture.h"

#include "engine/content/resources.h"
#include "engine/content/scene_manager.h"

#include "engine/ui/button.h"
#include "engine/ui/floating_joystick.h"
#include "support/temp_dir.h"

namespace engine::test {
namespace joystick_test {

// A joystick over the lower 60% of a 540 × 960 screen; its ring is 200 canvas units wide,
// so the radius is 100 units = 50 pixels.
class JoystickTest : public UiTest {
protected:
    JoystickTest() {
        RectTransform& area = Element("Joystick");
        // Stretched between its anchors with no extra size, the area covers the lower 576 of 960
        // pixels, from screen y = 384 down.
        area.anchorMin = {0, 0};
        area.anchorMax = {1, 0.6f};
        area.sizeDelta = {0, 0};
        RectTransform& ring =
            Fixed("Background", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 200}, &area.object());
        // The ring's image must not take the pointer from the area it appears over.
        ring.object().AddComponent<Image>().raycastTarget = false;
        RectTransform& knob =
            Fixed("Handle", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {80, 80}, &ring.object());
        stick = &area.object().AddComponent<FloatingJoystick>();
        stick->background = ring;
        stick->handle = knob;
        // The ring starts hidden; a press shows it and a release hides it again.
        ring.object().SetActive(false);
        Frame();
    }
    // The offset is measured from kStart, not from the last position, so the cases do not depend
    // on their order.
    void Drag(glm::vec2 offsetPixels) {
        pointer.Move(kStart + offsetPixels);
        Frame();
    }

    // Well inside the area, with room to drag in every direction.
    static constexpr glm::vec2 kStart{200, 700};
    FloatingJoystick* stick = nullptr;
};

TEST_F(JoystickTest, ValuesAreTheFingersOffsetOverTheRadius) {
    pointer.Down(kStart);
    Frame();
    ASSERT_TRUE(stick->isHeld());
    EXPECT_TRUE(stick->background->object().activeSelf());
    // The ring appears under the finger.
    EXPECT_NEAR(stick->background->position().x, kStart.x, 1e-3f);
    EXPECT_NEAR(stick->background->position().y, kStart.y, 1e-3f);
    struct Case {
        const char* name;
        glm::vec2 offsetPixels;  // screen y grows downward
        glm::vec2 want;          // Vertical grows upward
    };
    // Offsets are divided by the 50-pixel radius and y is flipped. The diagonal gives (-2, 2), of
    // length 2.83, which is scaled back to length 1. Three pixels are 0.06 of the radius and read
    // as zero, while 25 pixels still read as a full 0.5, so the dead zone is not subtracted from
    // larger values.
    const Case cases[] = {
        {"half the radius right", {25, 0}, {0.5f, 0}},
        {"a full radius up the screen", {0, -50}, {0, 1}},
        {"half the radius down", {0, 25}, {0, -0.5f}},
        {"past the radius is clamped", {120, 0}, {1, 0}},
        {"diagonal past the radius keeps the direction", {-100, -100}, {-0.70710678f, 0.70710678f}},
        {"inside the dead zone", {3, 0}, {0, 0}},
    };
    for (const Case& c : cases) {
        Drag(c.offsetPixels);
        EXPECT_NEAR(stick->Horizontal(), c.want.x, 1e-4f) << c.name;
        EXPECT_NEAR(stick->Vertical(), c.want.y, 1e-4f) << c.name;
        EXPECT_NEAR(stick->Direction().x, c.want.x, 1e-4f) << c.name;
        EXPECT_LE(glm::length(stick->Direction()), 1.0f + 1e-5f) << c.name;
    }
    // 120 pixels are 240 canvas units, well past the 100-unit rim.
    Drag({120, 0});
    EXPECT_NEAR(stick->handle->anchoredPosition.x, 100.0f, 1e-3f);  // knob stops at the rim
    pointer.Up(kStart + glm::vec2(120, 0));
    Frame();
    EXPECT_FALSE(stick->isHeld());
    EXPECT_EQ(stick->Direction(), glm::vec2(0.0f));
    EXPECT_EQ(stick->handle->anchoredPosition, glm::vec2(0.0f));
    EXPECT_FALSE(stick->background->object().activeSelf());
}

TEST_F(JoystickTest, PressesOutsideItsAreaOrOnAButtonDoNotStartIt) {
    // Centred 100 units, or 50 pixels, from the bottom left corner. That is (50, 910) on the
    // screen, inside the joystick's area, so the button has to win the press.
    RectTransform& rt = Fixed("Button", {0, 0}, {0, 0}, {100, 100}, {140, 140});
    rt.object().AddComponent<Image>();
    rt.object().AddComponent<Button>();
    Frame();
    struct Case {
        const char* name;
        glm::vec2 at;
    };
    for (Case c :
         {Case{"upper part of the screen", {270, 100}}, Case{"on the button", {50, 910}}}) {
        pointer.Down(c.at);
        Frame();
        // On a held stick this move would read 0.8, so a zero shows that the press was not taken.
        pointer.Move(c.at + glm::vec2(40, 0));
        Frame();
        EXPECT_FALSE(stick->isHeld()) << c.name;
        EXPECT_EQ(stick->Horizontal(), 0.0f) << c.name;
        pointer.Up(c.at);
        Frame();
    }
}

// A quick finger: the press and its first move arrive in one frame, from a window's event
// queue or a script. The ring centres on the press and the move deflects the stick.
TEST_F(JoystickTest, APressAndAMoveInOneFrameKeepThePressAsTheCentre) {
    pointer.Down(kStart);
    pointer.Move(kStart + glm::vec2(0, -50));
    Frame();
    // Centring the ring on the latest position instead of the press would leave the stick at zero
    // here.
    ASSERT_TRUE(stick->isHeld());
    EXPECT_NEAR(stick->background->position().x, kStart.x, 1e-3f);
    EXPECT_NEAR(stick->background->position().y, kStart.y, 1e-3f);
    EXPECT_NEAR(stick->Horizontal(), 0.0f, 1e-4f);
    EXPECT_NEAR(stick->Vertical(), 1.0f, 1e-4f);
}

TEST_F(JoystickTest, DisablingItWhileHeldReleasesIt) {
    pointer.Down(kStart);
    Frame();
    Drag({50, 0});
    ASSERT_NEAR(stick->Horizontal(), 1.0f, 1e-4f);
    // No Frame follows and the finger is still down, so disabling has to reset the stick at once.
    stick->SetEnabled(false);
    EXPECT_EQ(stick->Direction(), glm::vec2(0.0f));
    EXPECT_FALSE(stick->isHeld());
}

}  // namespace joystick_test
}  // namespace engine::test

namespace engine::test {
namespace joystick_test {

// The joystick as content writes it: its ring and knob named by reference inside the scene.
TEST(JoystickContent, ReferencesInASceneFindTheRingAndTheKnob) {
    // The scene names its component types as strings, so the UI types are registered before it is
    // loaded.
    RegisterUiTypes();
    const ::test::TempDir temp;
    const auto& dir = temp.path();
    std::filesystem::create_directories(dir / "scenes");
    // The joystick refers to the ring and knob by path before the file lists them, so the
    // references can be resolved only once the children exist. The temporary stream closes at the
    // end of this statement, so the file is complete before the load.
    std::ofstream(dir / "scenes/Stick.json") << R"({"objects": [{"name": "Canvas",
        "components": [{"type": "Canvas"}, {"type": "RectTransform"}],
        "children": [{"name": "Joystick",
            "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 0.6], "sizeDelta": [0, 0]},
                {"type": "FloatingJoystick", "background": {"ref": "Canvas/Joystick/Ring"},
                 "handle": {"ref": "Canvas/Joystick/Ring/Knob"}}],
            "children": [{"name": "Ring", "components": [{"type": "RectTransform", "sizeDelta": [200, 200]}],
                "children": [{"name": "Knob", "components": [{"type": "RectTransform"}]}]}]}]}]})";
    const std::string oldRoot = Resources::ContentRoot();
    Resources::SetContentRoot(dir.string());
    {
        // The inner scope ends the world before the content root is put back.
        World world;
        SceneManager::LoadSceneNow(world, "scenes/Stick");
        auto* stick = world.FindObjectOfType<FloatingJoystick>();
        ASSERT_NE(stick, nullptr);
        ASSERT_TRUE(stick->background);
        EXPECT_EQ(stick->background->object().name(), "Ring");
        EXPECT_EQ(stick->handle->object().name(), "Knob");
        // Half of the ring's width of 200.
        EXPECT_FLOAT_EQ(stick->radius(), 100.0f);
    }
    Resources::SetContentRoot(oldRoot);
}

}  // namespace joystick_test
}  // namespace engine::test

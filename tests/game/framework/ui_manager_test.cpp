// Screens and the screen manager on screens made in code.

#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <cstdlib>
#include <ostream>

#include "engine/platform/png_io.h"
#include "game/framework/loading_screen.h"
#include "game/framework/ui_manager.h"
#include "probes.h"
#include "support/platform.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace ui_manager_test {

using Tessam::EGamestate;
using Tessam::UIManager;
using Tessam::UIScreen;

// An expected or sampled pixel with 0 to 255 channels. They are ints, so the differences taken in
// Near can go below zero without wrapping.
struct Rgb {
    int r, g, b;
};
// Lets a failed picture check print the sampled pixel as numbers, for example (128, 0, 0).
std::ostream& operator<<(std::ostream& out, Rgb c) {
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}
// A channel may be off by 6 either way, bounds included, so an expected 128 accepts 122 to 134.
// That leaves room for rounding in blending and in the written frame.
bool Near(Rgb a, Rgb b) {
    return std::abs(a.r - b.r) <= 6 && std::abs(a.g - b.g) <= 6 && std::abs(a.b - b.b) <= 6;
}

// Builds screens in the fixture's world and then the manager over them. Tests call Screen for what
// they need first and MakeManager last, because the screen's state and colour are filled in only
// after the component exists.
class Screens : public probe::FrameworkTest {
protected:
    template <class T = UIScreen>
    T& Screen(const std::string& name, EGamestate type, bool useBackground = false,
              engine::Color color = {}) {
        engine::Object& o = world->CreateObject(name);
        // The child has to be there before the component is added: a screen added to an object
        // without a child logs an error, as AScreenTakenFromItsChildNeedsOne shows. It starts
        // inactive, so the screen starts closed.
        world->CreateObject("Panel", &o.transform()).SetActive(false);
        T& s = o.AddComponent<T>();
        s.type = type;
        s.useBackground = useBackground;
        s.backgroundColor = color;
        return s;
    }
    void MakeManager() {
        background = &world->CreateObject("Background");
        engine::Object& ui = world->CreateObject("UI");
        // Adding the component to an active object would run its creation at once, before
        // backgroundScreen could be assigned. Switching the object off first holds creation back.
        ui.SetActive(false);
        ui.AddComponent<UIManager>().backgroundScreen = background;
        ui.SetActive(true);  // creation runs now, with the field set
    }
    // Owned by the world; null until MakeManager has run.
    engine::Object* background = nullptr;
};

TEST_F(Screens, OpeningAStateWithoutAScreenClosesEverythingAndKeepsTheBackground) {
    auto& loading = Screen("Loading", EGamestate::Loading, true, engine::Color::FromHex(0xff0000));
    auto& game = Screen("Game", EGamestate::Game);
    MakeManager();
    UIManager::OpenScreen(EGamestate::Loading);
    // OpenScreen closes the other screens, while this call leaves Loading open, so two screens are
    // open at once before the step under test.
    UIManager::OpenScreenAdditionaly(EGamestate::Game);
    ASSERT_TRUE(loading.IsOpen() && game.IsOpen() && background->activeSelf());

    // No screen is registered for Result. OpenScreen accepts that and just closes what is open,
    // unlike OpenScreenAdditionaly and CloseScreen, which throw for an unknown state.
    UIManager::OpenScreen(EGamestate::Result);
    EXPECT_FALSE(loading.IsOpen());
    EXPECT_FALSE(game.IsOpen());
    // With no new screen to decide about the background, both its visibility and its colour stay
    // as Loading left them.
    EXPECT_TRUE(background->activeSelf());
    EXPECT_EQ(UIManager::BackgroundColor(), engine::Color::FromHex(0xff0000));
}

TEST_F(Screens, AScreenWithoutBackgroundStillSetsThePicture) {
    Screen("Loading", EGamestate::Loading, true, engine::Color::FromHex(0xff0000));
    Screen("Game", EGamestate::Game, false, engine::Color::FromHex(0x0000ff));
    MakeManager();
    UIManager::OpenScreen(EGamestate::Game);
    // useBackground decides only whether the background object is shown. The colour is taken over
    // in either case, so blue is set here although nothing displays it.
    EXPECT_FALSE(background->activeSelf());
    EXPECT_EQ(UIManager::BackgroundColor(), engine::Color::FromHex(0x0000ff));
    UIManager::OpenScreen(EGamestate::Loading);
    EXPECT_TRUE(background->activeSelf());
    EXPECT_EQ(UIManager::BackgroundColor(), engine::Color::FromHex(0xff0000));
    // A null background puts the colour back to opaque white, so the red of Loading does not stay
    // behind as a tint.
    UIManager::ChangeBackground(nullptr);
    EXPECT_EQ(UIManager::BackgroundColor(), (engine::Color{1, 1, 1, 1}));
}

TEST_F(Screens, ElementListsApplyOnEveryOpenAndCloseAndTheNewScreenOpensLast) {
    auto& game = Screen("Game", EGamestate::Game);
    auto& lose = Screen("Lose", EGamestate::Lose);
    engine::Object& joystick = world->CreateObject("Joystick");
    // The same object is in both lists, so its final state tells which list was applied last.
    game.elementsToShowOnHide.push_back(joystick);
    lose.elementsToHideOnOpen.push_back(joystick);
    MakeManager();

    UIManager::OpenScreen(EGamestate::Lose);  // Game closes (shows it), then Lose hides it
    // Had Lose opened before Game closed, Game's list would have run last and left the joystick
    // active.
    EXPECT_FALSE(joystick.activeSelf());
    UIManager::CloseScreen(EGamestate::Game);  // already closed: its list applies again
    EXPECT_TRUE(joystick.activeSelf());
    EXPECT_FALSE(game.IsOpen());
}

TEST_F(Screens, LookupsByStateAndByExactClass) {
    auto& loading = Screen<game::LoadingScreen>("Loading", EGamestate::Loading);
    auto& plain = Screen("Game", EGamestate::Game);
    MakeManager();
    // The lookup by class returns the very component that was added, with its own type, so no cast
    // is needed.
    EXPECT_EQ(&UIManager::GetUIScreen<game::LoadingScreen>(), &loading);
    EXPECT_EQ(&UIManager::GetUIScreen(EGamestate::Game), &plain);
    EXPECT_THROW(UIManager::GetUIScreen<UIScreen>(), std::out_of_range);  // by state only
    // No screen of this class was created, so the lookup throws and does not hand back some other
    // screen.
    EXPECT_THROW(UIManager::GetUIScreen<probe::TestGameScreen>(), std::out_of_range);
    EXPECT_THROW(UIManager::GetUIScreen(EGamestate::Lose), std::out_of_range);
    EXPECT_THROW(UIManager::OpenScreenAdditionaly(EGamestate::Lose), std::out_of_range);
    EXPECT_THROW(UIManager::CloseScreen(EGamestate::Lose), std::out_of_range);
}

TEST_F(Screens, DuplicateRegistrationsAreSetUpErrors) {
    struct Case {
        std::string name;
        // True makes the two screens collide by class, false by state.
        bool sameClass;
        std::string message;
    };
    const Case cases[] = {
        {"two screens of one state", false, "two screens for state Game"},
        {"two screens of one subclass", true, "two screens of class LoadingScreen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The checks below expect exactly one error and read log entry 0, so nothing may remain
        // from the case before.
        FreshCase();
        if (c.sameClass) {
            // The states differ here, so the shared subclass is the only clash.
            Screen<game::LoadingScreen>("A", EGamestate::Loading);
            Screen<game::LoadingScreen>("B", EGamestate::Game);
        } else {
            // Plain UIScreen objects are not found by class, so two of them are fine in themselves
            // and only the shared state clashes.
            Screen("A", EGamestate::Game);
            Screen("B", EGamestate::Game);
        }
        MakeManager();
        ASSERT_EQ(Errors(), 1u);
        EXPECT_NE(engine::Log::Entries()[0].message.find(c.message), std::string::npos)
            << engine::Log::Entries()[0].message;
        // A failed set-up leaves no screens registered at all, not even the first of the pair.
        EXPECT_TRUE(UIManager::Screens().empty());
    }
}

TEST_F(Screens, AScreenTakenFromItsChildNeedsOne) {
    // Made without the Screen helper, which would have added the Panel child.
    world->CreateObject("Lonely").AddComponent<UIScreen>();
    EXPECT_EQ(Errors(), 1u);
}

// What the player sees of the background: a screen that uses it opens over a scene and the
// frame shows its picture, the sprite tinted by the colour, or the plain colour.
TEST(BackgroundPicture, TheOpenScreenShowsItsSpriteAndColour) {
    std::string why;
    if (!::test::CanRunTheGame(&why)) GTEST_SKIP() << why;
    struct Case {
        const char* name;
        bool sprite;        // a sprite red on its left half, blue on its right
        const char* color;  // the screen's background colour
        Rgb left, right;    // expected at a quarter and three quarters of the width
    };
    // The tint multiplies channel by channel: red (255, 0, 0) under #80ff80 gives 255 * 128 / 255
    // = 128, so (0x80, 0, 0), and blue gives (0, 0, 0x80) in the same way.
    const Case cases[] = {
        {"a plain colour", false, "#3060c0", {0x30, 0x60, 0xc0}, {0x30, 0x60, 0xc0}},
        {"a sprite tinted by the colour", true, "#80ff80", {0x80, 0, 0}, {0, 0, 0x80}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ::test::TempDir content;
        // Two RGBA pixels in one row: opaque red, then opaque blue.
        engine::SavePng((content.path() / "halves.png").string(), 2, 1,
                        {255, 0, 0, 255, 0, 0, 255, 255});
        // Starts with a comma because it is pasted in straight after the backgroundColor value.
        // The plain colour case adds nothing there.
        const std::string sprite = c.sprite ? R"(, "backgroundSprite": {"sprite": "halves"})" : "";
        // Background starts inactive and Loading is the only state in the order, so the picture
        // can appear in the frame only if opening the Loading screen turns it on.
        content.Write("scenes/Background.json", R"({"objects": [
            {"name": "Bootstrap", "components": [{"type": "Bootstrap"}]},
            {"name": "Installers", "components": [{"type": "InjectionsInstaller"},
                {"type": "GameStateInstaller", "useArray": true, "getFromScene": true,
                 "gameStatesOrder": ["Loading"]}]},
            {"name": "UI", "components": [{"type": "UIManager", "backgroundScreen": {"ref": "UI/Background"}}],
             "children": [{"name": "Background", "active": false},
                {"name": "LoadingScreen", "components": [{"type": "LoadingScreen", "state": "Loading",
                    "useBackground": true, "backgroundColor": ")" +
                                                    std::string(c.color) + "\"" + sprite + R"(}],
                 "children": [{"name": "Panel", "active": false}]}]},
            {"name": "States", "children": [{"name": "Loading", "components": [
                {"type": "GameStateSetuper", "state": "Loading", "allowedTransitions": []}]}]}]})");
        const std::string png = (content.path() / "frame.png").string();
        // Mesa's driver, loaded and unloaded by SDL, leaks a few kB at exit: under the
        // sanitizers the child skips the leak check (this program's own tests keep it).
        const char* oldOptions = std::getenv("ASAN_OPTIONS");
        // Copied before setenv, which may invalidate the pointer that getenv returned. From here
        // on oldOptions serves only as a null test.
        const std::string kept = oldOptions ? oldOptions : "";
        // Added at the end with a colon, so options already set stay in force: a=1 becomes
        // a=1:detect_leaks=0.
        setenv("ASAN_OPTIONS", (kept + (kept.empty() ? "" : ":") + "detect_leaks=0").c_str(), 1);
        const auto run = ::test::RunHamlet(
            {"--content", content.str(), "--scene", "scenes/Background", "--data-dir",
             (content.path() / "data").string(), "--frames", "3", "--screenshot", png});
        // A variable that was not set is removed again, not left behind as an empty one. This
        // comes before the first ASSERT, which would leave the function and skip it.
        if (oldOptions) {
            setenv("ASAN_OPTIONS", kept.c_str(), 1);
        } else {
            unsetenv("ASAN_OPTIONS");
        }
        ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
        int w = 0, h = 0, n = 0;
        // The last argument forces three channels, whatever n reports for the file, and the index
        // below relies on that.
        unsigned char* pixels = stbi_load(png.c_str(), &w, &h, &n, 3);
        ASSERT_NE(pixels, nullptr) << png;
        // Turns fractions of the width and height into a pixel: in a frame 400 wide, 0.25 is
        // column 100. Fractions must stay below 1 or the index leaves the image.
        auto at = [&](float fx, float fy) {
            const unsigned char* p =
                pixels + (static_cast<int>(fy * h) * w + static_cast<int>(fx * w)) * 3;
            return Rgb{p[0], p[1], p[2]};
        };
        // Three heights show that the picture fills the frame from top to bottom, not just a band
        // in the middle.
        for (float fy : {0.1f, 0.5f, 0.9f}) {
            EXPECT_TRUE(Near(at(0.25f, fy), c.left)) << "left at " << fy << ": " << at(0.25f, fy);
            EXPECT_TRUE(Near(at(0.75f, fy), c.right)) << "right at " << fy << ": " << at(0.75f, fy);
        }
        // Reached even when colours differ, because EXPECT does not leave the function.
        stbi_image_free(pixels);
    }
}

}  // namespace ui_manager_test

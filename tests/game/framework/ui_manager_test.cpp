// Screens and the screen manager on screens made in code.

#include <gtest/gtest.h>

#include "game/framework/loading_screen.h"
#include "game/framework/ui_manager.h"
#include "probes.h"

namespace {

using Tessam::EGamestate;
using Tessam::UIManager;
using Tessam::UIScreen;

class Screens : public probe::FrameworkTest {
protected:
    template <class T = UIScreen>
    T& Screen(const std::string& name, EGamestate type, bool useBackground = false,
              engine::Color color = {}) {
        engine::Object& o = world->CreateObject(name);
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
        ui.SetActive(false);
        ui.AddComponent<UIManager>().backgroundScreen = background;
        ui.SetActive(true);  // creation runs now, with the field set
    }
    engine::Object* background = nullptr;
};

TEST_F(Screens, OpeningAStateWithoutAScreenClosesEverythingAndKeepsTheBackground) {
    auto& loading = Screen("Loading", EGamestate::Loading, true, engine::Color::FromHex(0xff0000));
    auto& game = Screen("Game", EGamestate::Game);
    MakeManager();
    UIManager::OpenScreen(EGamestate::Loading);
    UIManager::OpenScreenAdditionaly(EGamestate::Game);
    ASSERT_TRUE(loading.IsOpen() && game.IsOpen() && background->activeSelf());

    UIManager::OpenScreen(EGamestate::Result);
    EXPECT_FALSE(loading.IsOpen());
    EXPECT_FALSE(game.IsOpen());
    EXPECT_TRUE(background->activeSelf());
    EXPECT_EQ(UIManager::BackgroundColor(), engine::Color::FromHex(0xff0000));
}

TEST_F(Screens, AScreenWithoutBackgroundStillSetsThePicture) {
    Screen("Loading", EGamestate::Loading, true, engine::Color::FromHex(0xff0000));
    Screen("Game", EGamestate::Game, false, engine::Color::FromHex(0x0000ff));
    MakeManager();
    UIManager::OpenScreen(EGamestate::Game);
    EXPECT_FALSE(background->activeSelf());
    EXPECT_EQ(UIManager::BackgroundColor(), engine::Color::FromHex(0x0000ff));
    UIManager::OpenScreen(EGamestate::Loading);
    EXPECT_TRUE(background->activeSelf());
    EXPECT_EQ(UIManager::BackgroundColor(), engine::Color::FromHex(0xff0000));
    UIManager::ChangeBackground(nullptr);
    EXPECT_EQ(UIManager::BackgroundColor(), (engine::Color{1, 1, 1, 1}));
}

TEST_F(Screens, ElementListsApplyOnEveryOpenAndCloseAndTheNewScreenOpensLast) {
    auto& game = Screen("Game", EGamestate::Game);
    auto& lose = Screen("Lose", EGamestate::Lose);
    engine::Object& joystick = world->CreateObject("Joystick");
    game.elementsToShowOnHide.push_back(joystick);
    lose.elementsToHideOnOpen.push_back(joystick);
    MakeManager();

    UIManager::OpenScreen(EGamestate::Lose);  // Game closes (shows it), then Lose hides it
    EXPECT_FALSE(joystick.activeSelf());
    UIManager::CloseScreen(EGamestate::Game);  // already closed: its list applies again
    EXPECT_TRUE(joystick.activeSelf());
    EXPECT_FALSE(game.IsOpen());
}

TEST_F(Screens, LookupsByStateAndByExactClass) {
    auto& loading = Screen<game::LoadingScreen>("Loading", EGamestate::Loading);
    auto& plain = Screen("Game", EGamestate::Game);
    MakeManager();
    EXPECT_EQ(&UIManager::GetUIScreen<game::LoadingScreen>(), &loading);
    EXPECT_EQ(&UIManager::GetUIScreen(EGamestate::Game), &plain);
    EXPECT_THROW(UIManager::GetUIScreen<UIScreen>(), std::out_of_range);  // by state only
    EXPECT_THROW(UIManager::GetUIScreen<probe::TestGameScreen>(), std::out_of_range);
    EXPECT_THROW(UIManager::GetUIScreen(EGamestate::Lose), std::out_of_range);
    EXPECT_THROW(UIManager::OpenScreenAdditionaly(EGamestate::Lose), std::out_of_range);
    EXPECT_THROW(UIManager::CloseScreen(EGamestate::Lose), std::out_of_range);
}

TEST_F(Screens, DuplicateRegistrationsAreSetUpErrors) {
    struct Case {
        std::string name;
        bool sameClass;
        std::string message;
    };
    const Case cases[] = {
        {"two screens of one state", false, "two screens for state Game"},
        {"two screens of one subclass", true, "two screens of class LoadingScreen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshCase();
        if (c.sameClass) {
            Screen<game::LoadingScreen>("A", EGamestate::Loading);
            Screen<game::LoadingScreen>("B", EGamestate::Game);
        } else {
            Screen("A", EGamestate::Game);
            Screen("B", EGamestate::Game);
        }
        MakeManager();
        ASSERT_EQ(Errors(), 1u);
        EXPECT_NE(engine::Log::Entries()[0].message.find(c.message), std::string::npos)
            << engine::Log::Entries()[0].message;
        EXPECT_TRUE(UIManager::Screens().empty());
    }
}

TEST_F(Screens, AScreenTakenFromItsChildNeedsOne) {
    world->CreateObject("Lonely").AddComponent<UIScreen>();
    EXPECT_EQ(Errors(), 1u);
}

}  // namespace

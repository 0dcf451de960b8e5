// The game screen's main-house panel.

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/signals/signals.h"
#include "engine/ui/button.h"
#include "game/framework/process_state.h"
#include "game/framework/ui_manager.h"
#include "game/model/game_signals.h"
#include "game/register_types.h"
#include "game/screens/game_screen.h"

namespace game_screen_test {

// Opens and closes the main-house panel through the OnBuildingCollide signal and the close button,
// and checks its visibility after each event. SetUp builds the objects by hand and fills in the
// screen's fields before it adds UIManager, because the subscription made at that point needs a
// wired screen. Signals and process state are reached through static calls and not through the
// world, so they are cleared both before and after each test to keep one test's subscribers out of
// the next.
class HousePanel : public ::testing::Test {
protected:
    void SetUp() override {
        game::RegisterTypes();
        Tessam::ResetProcessStateForTests();
        engine::Signals::Clear();
        world.MakeCurrent();
        engine::Object& screenObject = world.CreateObject("GameScreen");
        engine::Object& root = world.CreateObject("Panel", &screenObject.transform());
        panel = &world.CreateObject("HousePanel", &root.transform());
        panel->SetActive(false);
        close = &world.CreateObject("Close", &panel->transform()).AddComponent<engine::Button>();
        screen = &screenObject.AddComponent<GameScreen>();
        screen->type = Tessam::EGamestate::Game;
        screen->HousePanel = *panel;
        screen->CloseHouseButton = *close;
        world.CreateObject("UI").AddComponent<Tessam::UIManager>();  // calls Subscribe
    }
    void TearDown() override {
        engine::Signals::Clear();
        Tessam::ResetProcessStateForTests();
    }
    static void Building(bool entered, BuildingType type) {
        engine::Signals::Get<OnBuildingCollide>().Dispatch(entered, type);
    }

    engine::World world;
    engine::Object* panel = nullptr;
    engine::Button* close = nullptr;
    GameScreen* screen = nullptr;
};

TEST_F(HousePanel, OnlyTheMainHouseOpensAndClosesIt) {
    ASSERT_EQ(screen->BuildingPanels.at(BuildingType::MainHouse).get(), panel);
    struct Step {
        bool entered;
        BuildingType type;
        bool open;  // afterwards
    };
    // The steps share one panel, so each result builds on the one before: the second step opens
    // it, the next three leave it open whatever they report, and only leaving the main house
    // closes it.
    const Step steps[] = {
        {true, BuildingType::Market, false},      {true, BuildingType::MainHouse, true},
        {false, BuildingType::FarmerHouse, true}, {true, BuildingType::CarrierHouse, true},
        {false, BuildingType::Market, true},      {false, BuildingType::MainHouse, false},
    };
    for (const Step& s : steps) {
        Building(s.entered, s.type);
        EXPECT_EQ(panel->activeSelf(), s.open) << static_cast<int>(s.type) << " " << s.entered;
    }
}

TEST_F(HousePanel, TheCloseButtonIsLeavingTheHouse) {
    struct Listener {
        std::vector<std::pair<bool, BuildingType>> calls;
        void On(bool entered, BuildingType type) { calls.emplace_back(entered, type); }
    } heard;
    engine::Signals::Get<OnBuildingCollide>().Subscribe<&Listener::On>(heard);
    Building(true, BuildingType::MainHouse);
    // Forgets the opening event, so the count below covers the two presses alone.
    heard.calls.clear();
    close->Click();
    EXPECT_FALSE(panel->activeSelf());
    close->onClick.Invoke();  // a second press on the closed panel's button
    EXPECT_FALSE(panel->activeSelf());
    // Each press sends its own leaving event, even the one made while the panel is already closed.
    ASSERT_EQ(heard.calls.size(), 2u);
    for (auto [entered, type] : heard.calls) {
        EXPECT_FALSE(entered);
        EXPECT_EQ(type, BuildingType::MainHouse);
    }
    Building(true, BuildingType::MainHouse);  // the next entry opens it again
    EXPECT_TRUE(panel->activeSelf());
}

}  // namespace game_screen_test

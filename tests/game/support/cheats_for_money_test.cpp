// The testers' panel: shown only where enabled, 100 coins more, a skip to the next level,
// and a reset that leaves nothing of the old progress in the store.

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/signals/signals.h"
#include "engine/storage/preferences.h"
#include "engine/ui/button.h"
#include "game/framework/bootstrap.h"
#include "game/framework/injections_installer.h"
#include "game/framework/process_state.h"
#include "game/model/game_signals.h"
#include "game/register_types.h"
#include "game/support/cheats_for_money.h"
#include "game/support/debug_panel.h"
#include "support/temp_dir.h"

namespace cheats_for_money_test {

class CheatsTest : public ::testing::Test {
protected:
    // OnInit is left to each test, so that a test can set the panel flag, subscribe counters or
    // open a store before the component starts.
    void SetUp() override {
        game::RegisterTypes();
        Tessam::ResetProcessStateForTests();
        engine::Signals::Clear();
        engine::Log::SetEcho(false);
        world.MakeCurrent();
        // The flag lives outside the fixture and outlasts it, so the value found here is put back
        // in TearDown.
        wasEnabled = game::DebugPanelEnabled();
        player->SetTypeInfo(&engine::TypeOf<Tessam::PlayerData>());
        ResourceData coins;
        coins.Type = ResourceType::Coin;
        coins.Count = 5;
        player->ResourceInventory = {coins};
        // Counts save requests, which lets a test check that saving was asked for without opening
        // a preference store.
        Tessam::Bootstrap::OnSaveEvent().Subscribe(this, [this] { ++saves; });

        // The panel is a separate object from the one carrying CheatsForMoney, and the buttons are
        // its children. Hiding the panel hides the buttons but leaves the component's own object
        // active.
        panel = &world.CreateObject("DebugPanel");
        cheats = &world.CreateObject("CheatsForMoney").AddComponent<CheatsForMoney>();
        Tessam::InjectionsInstaller::Inject({cheats}, {player, gameData});
        cheats->Panel = panel;
        cheats->CheatsButton =
            &world.CreateObject("CheatsButton", &panel->transform()).AddComponent<engine::Button>();
        cheats->ResetButton =
            &world.CreateObject("ResetButton", &panel->transform()).AddComponent<engine::Button>();
        cheats->NextLevelButton = &world.CreateObject("NextLevelButton", &panel->transform())
                                       .AddComponent<engine::Button>();
    }
    void TearDown() override {
        game::SetDebugPanelEnabled(wasEnabled);
        engine::Preferences::Uninstall();
        engine::Signals::Clear();
        Tessam::ResetProcessStateForTests();
        engine::Log::SetEcho(true);
    }

    engine::World world;
    std::shared_ptr<Tessam::PlayerData> player = std::make_shared<Tessam::PlayerData>();
    std::shared_ptr<Tessam::GameData> gameData = std::make_shared<Tessam::GameData>();
    CheatsForMoney* cheats = nullptr;
    engine::Object* panel = nullptr;
    bool wasEnabled = false;
    int saves = 0;
};

TEST_F(CheatsTest, ThePanelShowsOnlyWhereTheDebugPanelIsEnabled) {
    // False comes first, so the second pass also checks that a repeated OnInit brings a hidden
    // panel back.
    for (bool enabled : {false, true}) {
        SCOPED_TRACE(enabled);
        game::SetDebugPanelEnabled(enabled);
        cheats->OnInit();
        EXPECT_EQ(panel->activeSelf(), enabled);
    }
}

TEST_F(CheatsTest, TheCoinButtonAddsAHundredCoinsAndRefreshesTheInventory) {
    int refreshes = 0;
    struct Counter {
        int* n;
        void Heard() { ++*n; }
    } counter{&refreshes};
    // The hub calls back into this local counter, so nothing may dispatch the signal between the
    // end of the test body and the Clear in TearDown.
    engine::Signals::Get<UpdateInventory>().Subscribe<&Counter::Heard>(counter);
    cheats->OnInit();
    cheats->CheatsButton->Click();
    EXPECT_EQ(player->ResourceInventory[0].Count, 105);
    EXPECT_EQ(refreshes, 1);

    // 999,999,950 + 100 would be 1,000,000,050, so the result is held at 1,000,000,000. AddMoney
    // is called directly here, without the button.
    player->ResourceInventory[0].Count = 999'999'950;  // counts stay within a billion
    cheats->AddMoney();
    EXPECT_EQ(player->ResourceInventory[0].Count, 1'000'000'000);
}

TEST_F(CheatsTest, TheSkipRaisesTheLevelSavesClearsTheSignalsAndLoadsTheSceneAgain) {
    int heard = 0;
    struct Counter {
        int* n;
        void Heard() { ++*n; }
    } counter{&heard};
    // Subscribed before the skip, so the dispatch at the end reaches this counter unless the skip
    // has emptied the hub.
    engine::Signals::Get<ShipReady>().Subscribe<&Counter::Heard>(counter);
    // The skip must leave these two fields of the record as they are; both are compared again
    // after the click.
    player->NodeInt = {0, 0, 0, 25, 30};
    player->ShipPrice = 120;
    cheats->OnInit();
    cheats->NextLevelButton->Click();
    EXPECT_EQ(player->Level, 1);
    // The number of saves is left open; what counts is that the new level is saved at least once.
    EXPECT_GE(saves, 1);
    EXPECT_TRUE(world.sceneLoadPending());
    EXPECT_EQ(player->NodeInt, (std::vector<std::int32_t>{0, 0, 0, 25, 30}));
    EXPECT_EQ(player->ShipPrice, 120);
    engine::Signals::Get<ShipReady>().Dispatch();
    EXPECT_EQ(heard, 0);
}

TEST_F(CheatsTest, TheResetEmptiesTheStoreQuitsAndNoLaterSaveWritesTheOldProgressBack) {
    test::TempDir data;
    engine::Preferences::Install(engine::Preferences::Open(data.str()));
    engine::Preferences::Current().SetString("saveKey", "{\"Level\": 4}");
    // A second key shows that the whole store is emptied and not just the saved progress.
    engine::Preferences::Current().SetString("other", "x");
    // Plays the part of a saver that still holds the old progress: if the save event reached it
    // after the reset, the old level would be back in the store.
    Tessam::Bootstrap::OnSaveEvent().Subscribe(
        this, [] { engine::Preferences::Current().SetString("saveKey", "{\"Level\": 4}"); });
    cheats->OnInit();
    cheats->ResetButton->Click();
    // The reset only requests a quit, so code later in the frame can still ask for a save. The
    // keys are checked after this call for that reason.
    Tessam::Bootstrap::SaveGame();  // a save later in the same frame
    EXPECT_FALSE(engine::Preferences::Current().HasKey("saveKey"));
    EXPECT_FALSE(engine::Preferences::Current().HasKey("other"));
    EXPECT_TRUE(world.quitRequested());
}

}  // namespace cheats_for_money_test

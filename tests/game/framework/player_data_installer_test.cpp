/*
 * Runs the player-data installer in a small world against the fixture's store, where the record is
 * kept as JSON under "saveKey". The tests change the record object the installer holds, ask for a
 * save through the bootstrap, and then read the stored text back. A request alone does not write:
 * the text is checked only after the next world frame or an explicit WriteNow.
 */
#include "game/framework/player_data_installer.h"

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "game/framework/bootstrap.h"
#include "game/framework/player_game_data.h"
#include "game/framework/process_state.h"
#include "game/model/save_fixture.h"

namespace player_data_installer_test {

class PlayerDataInstallerTest : public test::SaveFixture {
protected:
    // The process-wide state outlives a single test, so it is reset on both sides of each one,
    // both times while the save fixture is set up.
    void SetUp() override {
        SaveFixture::SetUp();
        Tessam::ResetProcessStateForTests();
    }
    void TearDown() override {
        Tessam::ResetProcessStateForTests();
        SaveFixture::TearDown();
    }
};

TEST_F(PlayerDataInstallerTest, LoadsTheSaveHandsItOutAndSavesOnTheBootstrapsEvent) {
    store().SetString("saveKey", R"({"Level":4,"ShipPrice":1250})");
    engine::World world;
    auto& installer = world.CreateObject("Installers").AddComponent<Tessam::PlayerDataInstaller>();
    // The save has to be in the store before this frame, and data is read only after it.
    world.Frame(1.0 / 60);

    ASSERT_TRUE(installer.data);
    EXPECT_EQ(installer.data->Level, 4);
    EXPECT_EQ(installer.data->ShipPrice, 1250);
    ASSERT_FALSE(Tessam::Bootstrap::ItemsToInject().empty());
    EXPECT_EQ(Tessam::Bootstrap::ItemsToInject().back(), installer.data);

    installer.data->Level = 5;
    Tessam::Bootstrap::SaveGame();
    world.Frame(1.0 / 60);
    // rfind with start 0 can match only at the front, so a result of 0 means the text begins with
    // this level; the fields after it are left open.
    EXPECT_EQ(store().GetString("saveKey").rfind(R"({"Level":5,)", 0), 0u);

    // Gone with its scene, it saves no more.
    world.Destroy(installer.object());
    world.Frame(1.0 / 60);
    // Emptied after the frame that follows the destroy, so a last write by the departing installer
    // cannot leave the key behind.
    store().DeleteAll();
    Tessam::Bootstrap::SaveGame();
    EXPECT_FALSE(store().HasKey("saveKey"));
}

TEST_F(PlayerDataInstallerTest, PlayerGameDataSavesThroughTheBootstrap) {
    engine::World world;
    auto& installer = world.CreateObject("Installers").AddComponent<Tessam::PlayerDataInstaller>();
    auto& system = world.CreateObject("System").AddComponent<PlayerGameData>();
    world.Frame(1.0 / 60);
    installer.data->Level = 8;
    system.Save();
    world.Frame(1.0 / 60);
    EXPECT_EQ(store().GetString("saveKey").rfind(R"({"Level":8,)", 0), 0u);
}

// A frame that asks for many saves (a ship payment: one a coin) writes once, at its end,
// and holds the last change; a scene that goes writes what it was asked to, a reset of the
// whole game (the save event emptied) writes nothing back.
TEST_F(PlayerDataInstallerTest, AFrameWritesTheRecordOnceAtItsEnd) {
    int writes = 0;
    store().SetAfterCommit([&writes] { ++writes; });
    engine::World world;
    auto& installer = world.CreateObject("Installers").AddComponent<Tessam::PlayerDataInstaller>();
    world.Frame(1.0 / 60);
    // Counting starts here, so commits made during start-up do not matter.
    writes = 0;
    // The price runs from 99 down to 80 over twenty requests, so the single write must hold 80.
    for (int coin = 1; coin <= 20; ++coin) {
        installer.data->ShipPrice = 100 - coin;
        Tessam::Bootstrap::SaveGame();
    }
    EXPECT_EQ(writes, 0) << "nothing written inside the frame";
    world.Frame(1.0 / 60);
    EXPECT_EQ(writes, 1);
    EXPECT_NE(store().GetString("saveKey").find(R"("ShipPrice":80,)"), std::string::npos);
    world.Frame(1.0 / 60);
    EXPECT_EQ(writes, 1) << "a frame without a change writes nothing";

    installer.data->ShipPrice = 7;
    Tessam::Bootstrap::SaveGame();
    Tessam::PlayerDataInstaller::WriteNow();
    EXPECT_EQ(writes, 2) << "written at once for a pause";
    EXPECT_NE(store().GetString("saveKey").find(R"("ShipPrice":7,)"), std::string::npos);

    installer.data->ShipPrice = 6;
    Tessam::Bootstrap::SaveGame();
    // The request for price 6 is still pending when its installer is destroyed.
    world.Destroy(installer.object());
    world.Frame(1.0 / 60);
    EXPECT_NE(store().GetString("saveKey").find(R"("ShipPrice":6,)"), std::string::npos)
        << "a scene that goes writes its last change";

    auto& next = world.CreateObject("Installers").AddComponent<Tessam::PlayerDataInstaller>();
    world.Frame(1.0 / 60);
    next.data->ShipPrice = 5;
    Tessam::Bootstrap::SaveGame();
    // Cleared while the save of price 5 is pending; the frame below would otherwise bring the
    // deleted key back.
    Tessam::Bootstrap::OnSaveEvent().Clear();
    store().DeleteAll();
    world.Frame(1.0 / 60);
    EXPECT_FALSE(store().HasKey("saveKey")) << "a reset game stays reset";
    // The callback refers to the local counter, so it is removed before that goes out of scope.
    store().SetAfterCommit(nullptr);
}

}  // namespace player_data_installer_test

/*
 * Takes a saved JSON text through the installer and back again. After one world frame the
 * installer holds a record read from "saveKey", and the bootstrap hands that same record out for
 * injection. A save sent through the bootstrap writes the record to the store again, so the tests
 * change it in memory, trigger a save and look at the stored text. The bootstrap's list and event
 * are process-wide, which is why the fixture resets them before and after a test.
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
    world.Frame(1.0 / 60);

    ASSERT_TRUE(installer.data);
    EXPECT_EQ(installer.data->Level, 4);
    EXPECT_EQ(installer.data->ShipPrice, 1250);
    ASSERT_FALSE(Tessam::Bootstrap::ItemsToInject().empty());
    EXPECT_EQ(Tessam::Bootstrap::ItemsToInject().back(), installer.data);

    installer.data->Level = 5;
    Tessam::Bootstrap::SaveGame();
    // Searching backwards from position 0 can only match at the very start, so 0 means the text
    // begins with this prefix; later fields stay unchecked.
    EXPECT_EQ(store().GetString("saveKey").rfind(R"({"Level":5,)", 0), 0u);

    // Gone with its scene, it saves no more.
    world.Destroy(installer.object());
    world.Frame(1.0 / 60);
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
    EXPECT_EQ(store().GetString("saveKey").rfind(R"({"Level":8,)", 0), 0u);
}

}  // namespace player_data_installer_test

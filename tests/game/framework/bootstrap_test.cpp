// The start-up of a scene, injection, ticking, state changes and the restart, on the
// framework's test scene.

#include <gtest/gtest.h>

#include "game/framework/bootstrap.h"
#include "game/framework/pooling/pooling_system.h"
#include "game/framework/ui_manager.h"
#include "probes.h"

namespace bootstrap_test {

using probe::BareProbe;
using probe::FrameworkTest;
using probe::J;
using probe::Probe;
using Tessam::Bootstrap;
using Tessam::EGamestate;

using Lines = std::vector<std::string>;

class BootstrapScene : public FrameworkTest {
protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        Load("scenes/FrameworkTest");
    }
    Tessam::GameState& State(EGamestate type) {
        for (auto& s : Bootstrap::GameStates())
            if (s->Type == type) return *s;
        throw std::out_of_range("no state");
    }
    bool PanelOpen(const std::string& screen) {
        return Find("UI/" + screen + "/Panel").activeSelf();
    }
    Probe<4>& GameProbe() { return Get<Probe<4>>("States/Game/GameSystem"); }
};

TEST_F(BootstrapScene, StartUpWalksTheOrderAndInitialisesEverythingBeforeTheFirstTick) {
    Frames(1);
    EXPECT_EQ(J().Ending(":OnInit"), (Lines{"loading:OnInit", "first:OnInit", "currency:OnInit",
                                            "game:OnInit", "result:OnInit"}));
    EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Info, "State changed to TapToStart!"));
    EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Info, "State changed to Game!"));
    EXPECT_EQ(Errors(), 0u);
    EXPECT_EQ(Bootstrap::GetCurrentGamestate(), EGamestate::Game);
    // The activation frame ticks nothing.
    EXPECT_TRUE(J().Ending(":OnUpdate").empty());

    Frames(1);
    EXPECT_EQ(J().Ending(":OnUpdate"),
              (Lines{"currency:OnUpdate", "game:OnUpdate", "result:OnUpdate"}));
    EXPECT_EQ(J().Ending(":OnFixedUpdate"),
              (Lines{"currency:OnFixedUpdate", "game:OnFixedUpdate", "result:OnFixedUpdate"}));
    EXPECT_GT(J().IndexOf("currency:OnFixedUpdate"), J().IndexOf("result:OnInit"));
}

TEST_F(BootstrapScene, SystemsReceiveTheLastFittingItemAndKeepFieldsNoItemFits) {
    auto& bare = Get<BareProbe>("States/TapToStart/Bare");
    auto authoredPicture = bare.picture;
    Frames(1);
    auto& installer = Get<probe::TestPlayerDataInstaller>("Installers");
    auto& bootstrap = Get<Bootstrap>("Bootstrap");
    EXPECT_EQ(bare.Player(), installer.data.get());
    EXPECT_EQ(bare.secondPlayer, installer.data);
    EXPECT_EQ(bare.Config(), bootstrap.config.get());
    EXPECT_EQ(bare.Game(), Bootstrap::ItemsToInject().back().get());
    ASSERT_TRUE(bare.note);
    EXPECT_EQ(bare.note->text, "B");       // NoteA fits too, NoteB comes later
    EXPECT_EQ(bare.anyRecord, bare.note);  // every item fits a Record; NoteB is the last
    EXPECT_EQ(bare.picture, authoredPicture);
    // Every system with capabilities got them as well.
    EXPECT_EQ(GameProbe().Player(), installer.data.get());
}

TEST_F(BootstrapScene, OnlyTheFirstSystemOfEachActiveDirectChildBelongsToTheState) {
    Frames(1);
    auto& tap = State(EGamestate::TapToStart);
    // TapSystem and Bare have no capability: null entries; Two gives its first component.
    ASSERT_EQ(tap.Systems.size(), 3u);
    EXPECT_EQ(tap.Systems[0], nullptr);
    EXPECT_EQ(tap.Systems[1], nullptr);
    EXPECT_NE(tap.Systems[2], nullptr);
    EXPECT_EQ(&Bootstrap::GetSystem<BareProbe>(), &Get<BareProbe>("States/TapToStart/Bare"));
    EXPECT_THROW(Bootstrap::GetSystem<Probe<8>>(), std::out_of_range);  // inactive child
    EXPECT_THROW(Bootstrap::GetSystem<Probe<7>>(), std::out_of_range);  // second and deep
    auto& disabled = *Find("States/TapToStart/Disabled").GetComponent<Probe<8>>();
    EXPECT_EQ(disabled.Player(), nullptr);
    // The screen system took its screen before the installers ran.
    EXPECT_EQ(Get<probe::ScreenProbe>("States/Game/ScreenSystem").Screen(),
              &Get<probe::TestGameScreen>("UI/GameScreen"));
}

TEST_F(BootstrapScene, SubstateScreensAtTheBeginningAreClosedByTheStatesOwnScreen) {
    Frames(1);
    EXPECT_TRUE(PanelOpen("GameScreen"));
    EXPECT_TRUE(PanelOpen("LoseScreen"));       // Game's own additional screen
    EXPECT_TRUE(PanelOpen("ResultScreen"));     // additional screen of a substate at the end
    EXPECT_FALSE(PanelOpen("CurrencyScreen"));  // opened first, closed by OpenScreen(Game)
    EXPECT_FALSE(PanelOpen("LoadingScreen"));
    EXPECT_FALSE(PanelOpen("TapScreen"));
    // Game hides the background but still sets its picture.
    EXPECT_FALSE(Find("UI/Background").activeSelf());
    EXPECT_EQ(Tessam::UIManager::BackgroundColor(), engine::Color::FromHex(0x00ff00));
}

TEST_F(BootstrapScene, StateChangesDisposeRestartingStatesAndInitialiseSharedOnesOnce) {
    Frames(2);
    J().Clear();
    Bootstrap::ChangeGameState(EGamestate::Lose);
    EXPECT_EQ(Bootstrap::GetLastGamestate(), EGamestate::Game);
    EXPECT_EQ(Bootstrap::GetCurrentGamestate(), EGamestate::Lose);
    // Leaving Game disposes its restarting substate only; the shared one keeps its init.
    EXPECT_EQ(J().lines, (Lines{"result:OnDispose", "lose:OnInit"}));

    J().Clear();
    Bootstrap::ChangeGameState(EGamestate::Game);
    EXPECT_EQ(J().lines, (Lines{"result:OnInit"}));
    EXPECT_TRUE(State(EGamestate::Lose).isInited);  // not restarting: never disposed
}

TEST_F(BootstrapScene, ARefusedChangeIsLoggedAndReactivatesTheCurrentState) {
    Frames(2);
    J().Clear();
    Bootstrap::ChangeGameState(EGamestate::TapToStart);
    EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error,
                                      "Not allowed transition from Game to TapToStart!"));
    EXPECT_EQ(Bootstrap::GetLastGamestate(), EGamestate::Game);
    EXPECT_EQ(Bootstrap::GetCurrentGamestate(), EGamestate::Game);
    EXPECT_EQ(J().lines, (Lines{"result:OnDispose", "result:OnInit"}));
}

TEST_F(BootstrapScene, AChangeInsideAFrameSkipsThatFramesTicksOnly) {
    Frames(2);
    auto& requester = Find("Bootstrap").AddComponent<probe::StateRequester>();
    requester.target = EGamestate::Lose;
    requester.armed = true;
    J().Clear();
    Frames(1);  // the change happens in this frame's Update, before the bootstrap's tick
    EXPECT_EQ(Bootstrap::GetCurrentGamestate(), EGamestate::Lose);
    EXPECT_TRUE(J().Ending(":OnUpdate").empty());
    Frames(1);
    EXPECT_EQ(J().Ending(":OnUpdate"), (Lines{"currency:OnUpdate", "lose:OnUpdate"}));
}

TEST_F(BootstrapScene, AnExceptionEndsThePassAndTheNextFrameTicksAgain) {
    Frames(2);
    GameProbe().throwOnUpdate = true;
    J().Clear();
    Frames(1);
    EXPECT_EQ(J().Ending(":OnUpdate"), (Lines{"currency:OnUpdate", "game:OnUpdate"}));
    EXPECT_EQ(Errors(), 1u);
    GameProbe().throwOnUpdate = false;
    J().Clear();
    Frames(1);
    EXPECT_EQ(J().Ending(":OnUpdate"),
              (Lines{"currency:OnUpdate", "game:OnUpdate", "result:OnUpdate"}));
}

// Tasks deferred in a frame stay where they are through that frame's other ticks (moved
// onto themselves, some libraries would empty them) and run once in the next.
TEST_F(BootstrapScene, TasksDeferredInAFrameRunOnceInTheNextHoweverOftenThatFrameTicks) {
    Frames(2);
    Lines ran;
    const int first = 0, second = 0, third = 0;
    Bootstrap::DeferToNextFrame(&first, [&ran] { ran.push_back("first"); });
    Bootstrap::DeferToNextFrame(&second, [&ran] { ran.push_back("second"); });
    Bootstrap::DeferToNextFrame(&third, [&ran] { ran.push_back("third"); });
    Bootstrap::RunDeferred();  // the bootstrap's physics step and frame tick of this frame
    Bootstrap::RunDeferred();
    EXPECT_TRUE(ran.empty());
    Bootstrap::CancelDeferred(&second);
    Frames(1);
    EXPECT_EQ(ran, (Lines{"first", "third"}));
    Frames(1);
    EXPECT_EQ(ran, (Lines{"first", "third"})) << "each ran once";
}

TEST_F(BootstrapScene, RestartDisposesEveryStateSavesThenReloadsWithFreshRecords) {
    Frames(2);
    auto oldPlayer = Get<probe::TestPlayerDataInstaller>("Installers").data;
    auto* oldGame = Bootstrap::ItemsToInject().back().get();
    engine::Object* survivingGroup = Tessam::Pooling::PoolingSystem::Group("Gem");
    J().Clear();

    Bootstrap::GameRestart(0);
    // Every state's own disposing systems, in creation order, the never-activated Lose too.
    EXPECT_EQ(J().lines, (Lines{"loading:OnDispose", "currency:OnDispose", "game:OnDispose",
                                "result:OnDispose", "lose:OnDispose", "save"}));
    Frames(2);  // the load at the end of the first, the start-up in the second
    EXPECT_GT(J().IndexOf("installer:Awake"), J().IndexOf("save"));
    EXPECT_EQ(Errors(), 0u);

    auto& bare = Get<BareProbe>("States/TapToStart/Bare");
    auto newPlayer = Get<probe::TestPlayerDataInstaller>("Installers").data;
    EXPECT_NE(newPlayer, oldPlayer);
    EXPECT_EQ(bare.Player(), newPlayer.get());
    EXPECT_NE(bare.Game(), oldGame);
    EXPECT_EQ(bare.Game(), Bootstrap::ItemsToInject().back().get());
    EXPECT_EQ(Bootstrap::ItemsToInject().size(), 6u);  // two loads of three items
    EXPECT_EQ(J().Count("currency:OnInit"), 1);        // again, once for the new load
    // The surviving pool kept its group and copies; the other was filled anew.
    EXPECT_EQ(Tessam::Pooling::PoolingSystem::Group("Gem"), survivingGroup);
    EXPECT_EQ(Tessam::Pooling::PoolingSystem::IdleCount("Gem"), 2u);
    EXPECT_EQ(Tessam::Pooling::PoolingSystem::IdleCount("Coin"), 16u);
}

}  // namespace bootstrap_test

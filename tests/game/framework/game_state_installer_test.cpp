// The state installer on scenes laid out for each case: the start-up walk, refused steps,
// the ways of finding setupers and the set-up errors.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/framework/bootstrap.h"
#include "probes.h"
#include "support/temp_dir.h"

namespace game_state_installer_test {

using probe::J;
using Tessam::Bootstrap;
using Tessam::EGamestate;
using Lines = std::vector<std::string>;

// One state of a generated scene. The type serves as the object's name, the setuper's state and
// the probe's label, so a journal line such as "Game:OnInit" names the state it came from.
struct StateLayout {
    std::string type;
    std::string allowed;     // JSON array text
    std::string probe;       // system type on its child, labelled with the state's type
    // Pasted straight after the allowed transitions, so text given here has to begin with a comma.
    std::string extra = "";  // more setuper fields
};

// A scene with the framework's components and one setuper per layout under "States".
std::string Scene(const std::vector<StateLayout>& states, const std::string& installer) {
    std::string setupers;
    for (const auto& s : states) {
        // The comma goes in front of each setuper but the first, since JSON allows none at the end
        // of a list.
        if (!setupers.empty()) setupers += ",";
        // The probe sits on a child object, because a state collects its systems from its
        // setuper's children.
        setupers += R"({"name": ")" + s.type + R"(", "components": [{"type": "GameStateSetuper",
            "state": ")" +
                    s.type + R"(", "allowedTransitions": )" + s.allowed + s.extra + R"(}],
            "children": [{"name": "System", "components": [{"type": ")" +
                    s.probe + R"(", "label": ")" + s.type + R"("}]}]})";
    }
    // The installer text is pasted in as further fields of the GameStateInstaller component, so it
    // must be a list of JSON fields without braces.
    return R"({"objects": [
        {"name": "Bootstrap", "components": [{"type": "Bootstrap"}]},
        {"name": "Installers", "components": [{"type": "InjectionsInstaller"},
            {"type": "GameStateInstaller", )" +
           installer + R"(}]},
        {"name": "UI", "components": [{"type": "UIManager"}]},
        {"name": "States", "children": [)" +
           setupers + "]}]}";
}

class Installer : public probe::FrameworkTest {
protected:
    // The file has to be written and the content root moved to the temporary directory before the
    // load, which finds the scene by its path under that root. The start-up then runs within the
    // single frame.
    void Run(const std::string& sceneText) {
        dir.Write("scenes/Case.json", sceneText);
        engine::Resources::SetContentRoot(dir.str());
        Load("scenes/Case");
        Frames(1);
    }
    // Returns the messages of all levels, so comparing the result with a list also shows that
    // nothing else was logged.
    std::vector<std::string> LogLines() const {
        std::vector<std::string> out;
        for (const auto& e : engine::Log::Entries()) out.push_back(e.message);
        return out;
    }
    // A member, so the directory that the content root points to lasts as long as the test.
    test::TempDir dir;
};

TEST_F(Installer, TheStartUpOrderWalksStatesAndRefusedStepsAreLoggedAndSkipped) {
    struct Case {
        std::string name;
        std::string order;
        Lines inits;
        Lines log;
        EGamestate current;
    };
    // The first state of an order is entered without a log line, so an order of three states gives
    // two lines, one for each later step, whether it was accepted or refused.
    const Case cases[] = {
        {"each step allowed",
         R"(["Loading", "TapToStart", "Game"])",
         {"Loading:OnInit", "TapToStart:OnInit", "Game:OnInit"},
         {"State changed to TapToStart!", "State changed to Game!"},
         EGamestate::Game},
        // Game is not allowed from Loading: logged, Loading is disposed and activated again
        // (a second OnInit, as it is restarting), and the walk goes on from Loading.
        {"a refused step",
         R"(["Loading", "Game", "TapToStart"])",
         {"Loading:OnInit", "Loading:OnInit", "TapToStart:OnInit"},
         {"Not allowed transition from Loading to Game!", "State changed to TapToStart!"},
         EGamestate::TapToStart},
        // Result allows nothing: it is entered but never left.
        {"a state that allows nothing",
         R"(["TapToStart", "Result", "Game"])",
         {"TapToStart:OnInit", "Result:OnInit"},
         {"State changed to Result!", "Not allowed transition from Result to Game!"},
         EGamestate::Result},
    };
    // All cases share these states and differ in the order alone. Loading is the one restarting
    // state, which is why a refused step from it shows up as another OnInit.
    const std::vector<StateLayout> layout = {
        {"Loading", R"(["TapToStart"])", "ProbeA", R"(, "isRestarting": true)"},
        {"TapToStart", R"(["Game", "Result"])", "ProbeB"},
        {"Game", "[]", "ProbeC"},
        {"Result", "[]", "ProbeD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous case left behind, as the journal and the log are compared as a
        // whole.
        FreshCase();
        Run(Scene(layout,
                  R"("getFromScene": true, "useArray": true, "gameStatesOrder": )" + c.order));
        EXPECT_EQ(J().Ending(":OnInit"), c.inits);
        EXPECT_EQ(LogLines(), c.log);
        EXPECT_EQ(Bootstrap::GetCurrentGamestate(), c.current);
    }
}

TEST_F(Installer, SetupersFoundInTheSceneFollowTheSearchOrder) {
    // Game stands before Loading in the scene, although Loading leads to it, so the result shows
    // whether the scene's order is kept. Without useArray the start-up enters firstGameState
    // alone.
    Run(Scene({{"Game", "[]", "ProbeA"}, {"Loading", R"(["Game"])", "ProbeB"}},
              R"("getFromScene": true, "firstGameState": "Game")"));
    // An assertion that stops the test, because the next lines index the list.
    ASSERT_EQ(Bootstrap::GameStates().size(), 2u);
    EXPECT_EQ(Bootstrap::GameStates()[0]->Type, EGamestate::Game);
    EXPECT_EQ(Bootstrap::GameStates()[1]->Type, EGamestate::Loading);
    // Loading is registered but not entered, so its probe stays uninitialised.
    EXPECT_EQ(J().Ending(":OnInit"), (Lines{"Game:OnInit"}));
    EXPECT_EQ(Errors(), 0u);
}

TEST_F(Installer, UnusedSubstatesAndScreensAreIgnored) {
    // Both lists are filled while their switches are off, so a list that was read in spite of its
    // switch would have a visible effect.
    Run(Scene({{"Game", "[]", "ProbeA",
                R"(, "useAdditionalStates": false, "additionalStatesInTheEnd": ["Lose"],
                   "useAdditionalScreens": false, "additionalScreens": ["Lose"])"},
               {"Lose", "[]", "ProbeB"}},
              R"("getFromScene": true, "firstGameState": "Game")"));
    // Lose has no screen: had its list been used, opening it would fail.
    EXPECT_EQ(Errors(), 0u);
    EXPECT_EQ(J().Ending(":OnInit"), (Lines{"Game:OnInit"}));
    // The one entry is Game itself; with Lose attached as a substate there would be two.
    EXPECT_EQ(Bootstrap::CurrentState()->StatesIncludingSubstates.size(), 1u);
}

TEST_F(Installer, SetUpErrorsStopTheInstallationAndAreLogged) {
    struct Case {
        std::string name;
        std::vector<StateLayout> states;
        std::string installer;
        std::string message;
    };
    // Each scene has one thing wrong, and the message is the part of the error that identifies it.
    // In the second case the labels differ but the class is the same, and systems are registered
    // by class.
    const Case cases[] = {
        {"two setupers of one state",
         {{"Game", "[]", "ProbeA"}, {"Game", "[]", "ProbeB"}},
         R"("getFromScene": true, "firstGameState": "Game")",
         "state Game is added twice"},
        {"two systems of one class",
         {{"Game", "[]", "ProbeA"}, {"Lose", "[]", "ProbeA"}},
         R"("getFromScene": true, "firstGameState": "Game")",
         "registered twice"},
        {"an empty order",
         {{"Game", "[]", "ProbeA"}},
         R"("getFromScene": true, "useArray": true)",
         "gameStatesOrder is empty"},
        {"a first state without a setuper",
         {{"Game", "[]", "ProbeA"}},
         R"("getFromScene": true, "firstGameState": "Lose")",
         "no state Lose"},
        {"a substate without a setuper",
         {{"Game", "[]", "ProbeA",
           R"(, "useAdditionalStates": true, "additionalStatesInTheBegining": ["Result"])"}},
         R"("getFromScene": true, "firstGameState": "Game")",
         "no state Result"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshCase();
        Run(Scene(c.states, c.installer));
        bool named = false;
        // The text may stand in any error entry and be surrounded by other words, so the whole log
        // is searched for it.
        for (const auto& e : engine::Log::Entries())
            named = named || (e.level == engine::LogLevel::Error &&
                              e.message.find(c.message) != std::string::npos);
        // On failure the first logged message is printed as a hint; the check for an empty log
        // keeps the index valid.
        EXPECT_TRUE(named) << (engine::Log::Entries().empty() ? ""
                                                              : engine::Log::Entries()[0].message);
        // The error has to surface before a state is activated, so no system may have been
        // initialised by then.
        EXPECT_TRUE(J().Ending(":OnInit").empty());
    }
}

}  // namespace game_state_installer_test

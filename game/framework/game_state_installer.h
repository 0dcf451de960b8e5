#pragma once
// GameStateInstaller: builds the game states from the scene's setupers (callback order 10)
// and serves the bootstrap's start and state-change events.
//
// At first activation: one GameState per setuper (found in the scene, or the listed ones),
// every system registered by class, substates linked, the first state set on the state
// machine, and all of it published to the bootstrap. At the game's start it activates the
// first state and then changes to each further entry of the configured order in turn, in
// the same frame; a change the current state does not allow is logged, and the current
// state is deactivated and activated again.

#include <memory>
#include <vector>

#include "engine/core/world.h"
#include "game/framework/e_gamestate.h"
#include "game/framework/fsm_processor.h"
#include "game/framework/game_state.h"
#include "game/framework/game_state_setuper.h"

namespace Tessam {

using GameStateMachine = FSMProcessor<EGamestate, std::shared_ptr<GameState>>;

class GameStateInstaller : public engine::Component {
public:
    bool useArray = false;      ///< start with gameStatesOrder instead of firstGameState
    bool getFromScene = false;  ///< find the setupers in the scene instead of the list
    std::vector<EGamestate> gameStatesOrder;  ///< with useArray: the first state, then the walk
    EGamestate firstGameState = EGamestate::Loading;
    std::vector<engine::Ref<GameStateSetuper>> gameStateSetupers;

    // Builds the machine and the order. Set-up errors (two setupers of one type, two
    // systems of one class, an empty order) are std::logic_error; a state named but not
    // laid out is std::out_of_range.
    void InstallGameStates(std::unique_ptr<GameStateMachine>& machine,
                           std::vector<EGamestate>& order);
    // Handler of the bootstrap's start event.
    void ActivateStates();
    // Handler of the bootstrap's state-change event.
    void ChangeGameState(EGamestate type);

    const GameStateMachine* Machine() const { return fsm.get(); }

    void Start() override;
    void OnDestroy() override;

    template <class B>
    static void Describe(B& type) {
        type.Field("useArray", &GameStateInstaller::useArray);
        type.Field("getFromScene", &GameStateInstaller::getFromScene);
        type.Field("gameStatesOrder", &GameStateInstaller::gameStatesOrder);
        type.Field("firstGameState", &GameStateInstaller::firstGameState);
        type.Field("gameStateSetupers", &GameStateInstaller::gameStateSetupers);
        type.CallbackOrder(10);
    }

private:
    void BuildStates(GameStateMachine& machine, EGamestate first);

    std::unique_ptr<GameStateMachine> fsm;
    std::vector<EGamestate> statesOrder;
};

}  // namespace Tessam

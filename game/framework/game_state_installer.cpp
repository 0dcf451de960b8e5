/*
 * Turns the scene's setupers into linked game states inside a state machine, publishes them to the
 * bootstrap, then carries out state changes on its events. Building happens once in Start, before
 * the handlers that use the machine are subscribed. Each change deactivates the current state,
 * asks the machine to switch and activates whatever state is then current.
 */
#include "game/framework/game_state_installer.h"

#include <stdexcept>

#include "game/framework/bootstrap.h"
#include "game/framework/game_system.h"

namespace Tessam {

void GameStateInstaller::Start() {
    InstallGameStates(fsm, statesOrder);
    Bootstrap::OnGameStartEvent().Subscribe(this, [this] { ActivateStates(); });
    Bootstrap::OnStateChangedEvent().Subscribe(this, [this](EGamestate t) { ChangeGameState(t); });
}

void GameStateInstaller::OnDestroy() {
    // The handlers capture this object, so they must be gone before it is.
    Bootstrap::OnGameStartEvent().Unsubscribe(this);
    Bootstrap::OnStateChangedEvent().Unsubscribe(this);
}

void GameStateInstaller::InstallGameStates(std::unique_ptr<GameStateMachine>& machine,
                                           std::vector<EGamestate>& order) {
    // An empty order has to stop here because order.front() is read below.
    if (useArray && gameStatesOrder.empty())
        throw std::logic_error("GameStateInstaller: useArray is set but gameStatesOrder is empty");
    order = useArray ? gameStatesOrder : std::vector<EGamestate>{firstGameState};
    machine = std::make_unique<GameStateMachine>();
    BuildStates(*machine, order.front());
}

void GameStateInstaller::BuildStates(GameStateMachine& machine, EGamestate first) {
    std::vector<GameStateSetuper*> setupers;
    if (getFromScene) {
        setupers = engine::FindObjectsOfType<GameStateSetuper>();
    } else {
        for (auto& s : gameStateSetupers)
            if (s) setupers.push_back(s.get());
    }

    SystemRegistry registry;
    for (GameStateSetuper* setuper : setupers) {
        std::vector<engine::Component*> systems;
        for (engine::Transform* child : setuper->transform().children()) {
            engine::Object& o = child->object();
            // Only the child's own active flag counts; an inactive child's system is neither
            // registered nor given to the state.
            if (!o.activeSelf()) continue;
            GameSystem* system = o.GetComponent<GameSystem>();
            if (!system) continue;
            registry.Add(*system);
            systems.push_back(system);
        }
        std::vector<EGamestate> screens;
        if (setuper->UseAdditionalScreens()) screens = setuper->AdditionalScreens();
        auto state = std::make_shared<GameState>(setuper->Type(), setuper->IsRestarting(),
                                                 std::move(screens), systems);
        machine.AddState(setuper->Type(), std::move(state), setuper->AllowedTransitions());
    }

    // Linking needs a second pass: a setuper may name a state whose setuper comes later, and
    // GetState throws for a key not yet added.
    for (GameStateSetuper* setuper : setupers) {
        if (!setuper->UseAdditionalStates()) continue;
        const auto& state = machine.GetState(setuper->Type());
        std::vector<GameState*> begin, end;
        for (EGamestate t : setuper->AdditionalStatesInTheBegining())
            begin.push_back(machine.GetState(t).get());
        for (EGamestate t : setuper->AdditionalStatesInTheEnd())
            end.push_back(machine.GetState(t).get());
        // Only the named states themselves are linked; their own substates are not followed. The
        // raw pointers stay valid while the machine's shared pointers hold the states.
        state->ContactStates(begin, end);
    }

    machine.SetState(first);
    Bootstrap::SetGameStates(machine.GetAllStates());
    Bootstrap::SetSystems(std::move(registry));
    Bootstrap::SetCurrentState(machine.State());
}

void GameStateInstaller::ActivateStates() {
    fsm->State()->Activate();
    // Entry 0 is already current, so an order of three entries makes two changes.
    for (std::size_t i = 1; i < statesOrder.size(); ++i) ChangeGameState(statesOrder[i]);
}

void GameStateInstaller::ChangeGameState(EGamestate type) {
    // This must precede ChangeState, after which State() may already be the new state.
    fsm->State()->Deactivate(false);
    fsm->ChangeState(type);
    fsm->State()->Activate();
    Bootstrap::SetCurrentState(fsm->State());
}

}  // namespace Tessam

#pragma once
// Bootstrap: the hub of the framework, one per game scene (callback order 500).
//
// Start-up of a scene, in callback order:
//   creation        screens register with the UIManager; the bootstrap (last) empties its
//                   four events and forgets the deferred tasks of an earlier scene
//   first activation, order 0     systems with a screen take it
//   first activation, order 10    the state installer builds the states and the system
//                   registry and subscribes to the start and state-change events; the
//                   player-data installer appends PlayerData to the items to inject
//   first activation, order 100   the injections installer subscribes to pre-start
//   first activation, order 500   the bootstrap appends its config and a fresh GameData,
//                   raises pre-start (injection), then start (the first states activate)
// From then on it ticks the current state every frame and every physics step.
//
// Its registries and events are process-wide: they outlive a scene and are refilled by
// every scene load. `itemsToInject` is never emptied, so after a reload it holds the items
// of every load in order; the last fitting item wins, so systems get the current load's.
// When a scene's bootstrap is destroyed the registry and the current state are dropped, so
// nothing points into a scene that is gone.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/world.h"
#include "game/framework/e_gamestate.h"
#include "game/framework/event.h"
#include "game/framework/game_state.h"
#include "game/framework/system_registry.h"
#include "game/model/game_config.h"

namespace Tessam {

class Bootstrap : public engine::Component {
public:
    std::shared_ptr<GameConfig> config;  ///< the configuration asset offered to systems

    // --- Operations the game calls -----------------------------------------------------
    // Raises OnSaveEvent.
    static void SaveGame();
    // Disposes every state, saves, empties the pools and loads the scene with that build
    // index at the end of the frame.
    static void GameRestart(int sceneIndex);
    // Records the current state as the last one, then asks for the change (OnStateChangedEvent).
    static void ChangeGameState(EGamestate type);
    // Throws std::out_of_range when there is no current state.
    static EGamestate GetCurrentGamestate();
    static EGamestate GetLastGamestate();
    // The registered system whose class is exactly T; std::out_of_range when there is none.
    template <class T>
    static T& GetSystem() {
        return Systems().Get<T>();
    }

    // --- Events ----------------------------------------------------------------------------
    static Event<>& OnSaveEvent();
    static Event<>& OnGamePreStartEvent();
    static Event<>& OnGameStartEvent();
    static Event<EGamestate>& OnStateChangedEvent();

    // --- Process-wide registries -------------------------------------------------------
    static GameState* CurrentState();
    static void SetCurrentState(std::shared_ptr<GameState> state);
    // Every state of the scene in creation order (they own the state objects).
    static const std::vector<std::shared_ptr<GameState>>& GameStates();
    static void SetGameStates(std::vector<std::shared_ptr<GameState>> states);
    static const SystemRegistry& Systems();
    static void SetSystems(SystemRegistry systems);
    static std::vector<std::shared_ptr<engine::Record>>& ItemsToInject();
    // The last item to inject that is a T (the one every system's field of that type got),
    // or null before there is one.
    template <class T>
    static std::shared_ptr<T> LastItemToInject() {
        auto& items = ItemsToInject();
        for (auto it = items.rbegin(); it != items.rend(); ++it)
            if (auto item = std::dynamic_pointer_cast<T>(*it)) return item;
        return nullptr;
    }

    // --- Deferred tasks ----------------------------------------------------------------
    // Runs `task` before the bootstrap's first tick (physics step or frame) of a later
    // frame. A newer task of the same owner replaces its older one.
    static void DeferToNextFrame(const void* owner, std::function<void()> task);
    static void CancelDeferred(const void* owner);
    // Runs the tasks deferred in earlier frames; the bootstrap calls it before each tick.
    static void RunDeferred();

    // --- Callbacks ---------------------------------------------------------------------
    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void Update() override;
    void OnDestroy() override;

    template <class B>
    static void Describe(B& type) {
        type.Field("config", &Bootstrap::config);
        type.CallbackOrder(500);
    }

private:
    friend void ResetProcessStateForTests();
    static void ResetProcessState();
};

}  // namespace Tessam

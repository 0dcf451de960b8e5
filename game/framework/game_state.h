#pragma once
// GameState: the systems of one state, the states that run with it, and its screens.
//
// Built by the state installer from a GameStateSetuper. Activating a state opens its
// screen and its additional screens, runs the OnInit of its systems and of its substates'
// systems (once per scene load, or at every activation when restarting) and pauses the
// update lists of every state of its list for the rest of the frame: they tick from the
// next frame on. The pause is handed to the bootstrap's deferred tasks, which run before
// the bootstrap's first tick of a later frame (a physics step or the frame's update,
// whichever comes first), so no tick of the activation frame sees the full lists.
//
// A substate is the very GameState object of another setuper: its lists and its
// initialisation are shared by every state that includes it.

#include <vector>

#include "engine/core/component.h"
#include "game/framework/e_gamestate.h"
#include "game/framework/game_system_interfaces.h"

namespace Tessam {

class GameState {
public:
    // `systems` are the state's system components in order.
    GameState(EGamestate type, bool isRestarting, std::vector<EGamestate> additionalScreens,
              const std::vector<engine::Component*>& systems);
    ~GameState();
    GameState(const GameState&) = delete;
    GameState& operator=(const GameState&) = delete;

    // Sorts the systems into the capability lists. Called by the constructor.
    void Setup();
    // The list becomes `begin`, this state's current list, then `end`.
    void ContactStates(const std::vector<GameState*>& begin, const std::vector<GameState*>& end);
    void Activate();
    // false: disposes and un-initialises the restarting states of the list that are
    // initialised. true (scene restart): disposes this state's own systems, always.
    void Deactivate(bool ignoreCheck);
    // OnUpdate / OnFixedUpdate of every state of the list, reading the lists afresh at
    // every step so that a list swapped by a system's call is seen at once.
    void RunUpdate();
    void RunFixedUpdate();

    // The three steps of Activate, for one state of the list.
    void HandleScreens(GameState& s);
    void PrepareUpdatingSystems(GameState& s);
    void HandleInit(GameState& s);

    bool IsRestarting() const { return isRestarting; }

    std::vector<IGameSystem*> Systems;  ///< null for a system without capabilities
    std::vector<IIniting*> InitingSystem;
    const std::vector<IUpdating*>* UpdateSystems = nullptr;  ///< null until first activated
    std::vector<IDisposing*> DisposingSystem;
    const std::vector<IFixedUpdating*>* FixedUpdateSystems = nullptr;  ///< likewise
    std::vector<GameState*> StatesIncludingSubstates;  ///< not owned; this state among them
    std::vector<EGamestate> AdditionalScreens;
    EGamestate Type;
    bool isInited = false;

private:
    std::vector<IFixedUpdating*> setupedFixedUpdateSystem;
    std::vector<IUpdating*> setupedUpdateSystems;
    bool isRestarting;
};

}  // namespace Tessam

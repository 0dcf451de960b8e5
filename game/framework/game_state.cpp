/*
 * Sorts a state's systems by capability and drives them, along with its substates' systems,
 * through initialisation, ticks and disposal. Activation walks the combined state list and points
 * each state's tick pointers at an empty list until a deferred task restores the sorted ones.
 * Ticks read through those pointers, so pausing leaves the sorted lists untouched.
 */
#include "game/framework/game_state.h"

#include "game/framework/bootstrap.h"
#include "game/framework/ui_manager.h"

namespace Tessam {
namespace {
const std::vector<IUpdating*> kNoUpdates;
const std::vector<IFixedUpdating*> kNoFixedUpdates;
}  // namespace

GameState::GameState(EGamestate type, bool isRestarting, std::vector<EGamestate> additionalScreens,
                     const std::vector<engine::Component*>& systems)
    : AdditionalScreens(std::move(additionalScreens)), Type(type), isRestarting(isRestarting) {
    Systems.reserve(systems.size());
    for (engine::Component* c : systems) Systems.push_back(dynamic_cast<IGameSystem*>(c));
    StatesIncludingSubstates.push_back(this);
    Setup();
}

GameState::~GameState() {
    // A deferred task holds a raw pointer to this state, so it must not outlive it.
    Bootstrap::CancelDeferred(this);
}

void GameState::Setup() {
    InitingSystem.clear();
    DisposingSystem.clear();
    setupedUpdateSystems.clear();
    setupedFixedUpdateSystem.clear();
    for (IGameSystem* s : Systems) {
        // The constructor's cast leaves null for a component without capabilities. The tests below
        // are independent: a system that both initialises and updates lands in two lists.
        if (!s) continue;
        if (auto* i = dynamic_cast<IIniting*>(s)) InitingSystem.push_back(i);
        if (auto* d = dynamic_cast<IDisposing*>(s)) DisposingSystem.push_back(d);
        if (auto* u = dynamic_cast<IUpdating*>(s)) setupedUpdateSystems.push_back(u);
        if (auto* f = dynamic_cast<IFixedUpdating*>(s)) setupedFixedUpdateSystem.push_back(f);
    }
}

void GameState::ContactStates(const std::vector<GameState*>& begin,
                              const std::vector<GameState*>& end) {
    // One state in begin and two in end turn a list of just this state into four entries, with
    // this state second. Duplicates are kept.
    std::vector<GameState*> list(begin);
    list.insert(list.end(), StatesIncludingSubstates.begin(), StatesIncludingSubstates.end());
    list.insert(list.end(), end.begin(), end.end());
    StatesIncludingSubstates = std::move(list);
}

void GameState::Activate() {
    for (std::size_t i = 0; i < StatesIncludingSubstates.size(); ++i) {
        GameState& s = *StatesIncludingSubstates[i];
        HandleScreens(s);
        PrepareUpdatingSystems(s);
        HandleInit(s);
    }
}

void GameState::HandleScreens(GameState& s) {
    // A substate adds only its additional screens; its own screen stays closed.
    if (&s == this) UIManager::OpenScreen(s.Type);
    for (EGamestate t : s.AdditionalScreens) UIManager::OpenScreenAdditionaly(t);
}

void GameState::PrepareUpdatingSystems(GameState& s) {
    s.UpdateSystems = &kNoUpdates;
    s.FixedUpdateSystems = &kNoFixedUpdates;
    GameState* target = &s;
    Bootstrap::DeferToNextFrame(target, [target] {
        target->FixedUpdateSystems = &target->setupedFixedUpdateSystem;
        target->UpdateSystems = &target->setupedUpdateSystems;
    });
}

void GameState::HandleInit(GameState& s) {
    // The flag belongs to the shared state object, so a non-restarting substate initialised
    // through one parent is skipped under the next.
    if (!s.isRestarting && s.isInited) return;
    for (std::size_t i = 0; i < s.InitingSystem.size(); ++i) s.InitingSystem[i]->OnInit();
    s.isInited = true;
}

void GameState::Deactivate(bool ignoreCheck) {
    if (ignoreCheck) {
        for (std::size_t i = 0; i < DisposingSystem.size(); ++i) DisposingSystem[i]->OnDispose();
        return;
    }
    for (std::size_t i = 0; i < StatesIncludingSubstates.size(); ++i) {
        GameState& s = *StatesIncludingSubstates[i];
        // Non-restarting states keep their initialisation for the next activation.
        if (!s.isRestarting || !s.isInited) continue;
        for (std::size_t j = 0; j < s.DisposingSystem.size(); ++j)
            s.DisposingSystem[j]->OnDispose();
        s.isInited = false;
    }
}

void GameState::RunUpdate() {
    for (std::size_t i = 0; i < StatesIncludingSubstates.size(); ++i) {
        GameState* s = StatesIncludingSubstates[i];
        // If the first of three systems reactivates this state, the pointer now leads to the empty
        // list, 1 < 0 fails and the other two are skipped.
        for (std::size_t j = 0; s->UpdateSystems && j < s->UpdateSystems->size(); ++j)
            (*s->UpdateSystems)[j]->OnUpdate();
    }
}

void GameState::RunFixedUpdate() {
    for (std::size_t i = 0; i < StatesIncludingSubstates.size(); ++i) {
        GameState* s = StatesIncludingSubstates[i];
        for (std::size_t j = 0; s->FixedUpdateSystems && j < s->FixedUpdateSystems->size(); ++j)
            (*s->FixedUpdateSystems)[j]->OnFixedUpdate();
    }
}

}  // namespace Tessam

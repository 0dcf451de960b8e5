/*
 * Keeps the framework's shared state in one process-wide block behind static accessors, and drives
 * a scene from it. Awake drops old handlers and queued tasks, Start completes the items to inject
 * and raises pre-start before start, and both ticks run due deferred tasks before the current
 * state. A state change is only announced here: ChangeGameState raises an event and leaves
 * currentState to SetCurrentState. OnDestroy releases what belongs to the scene, while items to
 * inject and the last state stay for the next one.
 */
#include "game/framework/bootstrap.h"

#include <stdexcept>

#include "engine/content/scene_manager.h"
#include "engine/core/type_builder.h"
#include "game/framework/pooling/pooling_system.h"
#include "game/model/game_data.h"

namespace Tessam {
namespace {

// The owner is only compared as a key, never dereferenced. The frame is the one the task was
// deferred in, not the one it is due in.
struct DeferredTask {
    const void* owner;
    std::uint64_t frame;
    std::function<void()> task;
};

struct BootstrapState {
    // Zero, which is no member of EGamestate, until the first ChangeGameState.
    EGamestate lastState{};
    std::shared_ptr<GameState> currentState;
    std::vector<std::shared_ptr<GameState>> gameStates;
    SystemRegistry systems;
    std::vector<std::shared_ptr<engine::Record>> itemsToInject;
    Event<> onSave, onGamePreStart, onGameStart;
    Event<EGamestate> onStateChanged;
    std::vector<DeferredTask> deferred;
    // The batch RunDeferred is working through, kept here so that CancelDeferred can still reach
    // tasks that have left the queue.
    std::vector<DeferredTask> running;
};

// Lives for the process: states still alive at exit cancel their tasks through it.
BootstrapState& S() {
    static BootstrapState& state = *new BootstrapState();
    return state;
}

std::uint64_t CurrentFrame() {
    engine::World* world = engine::World::TryCurrent();
    return world ? world->clock().frameCount : 0;
}

}  // namespace

void Bootstrap::SaveGame() {
    S().onSave.Raise();
}

void Bootstrap::GameRestart(int sceneIndex) {
    // A copy: a disposing system may ask for another restart.
    auto states = S().gameStates;
    for (auto& state : states) state->Deactivate(true);
    // Raised after the disposal, so save handlers see what the disposing systems left behind.
    SaveGame();
    Pooling::PoolingSystem::Clear();
    engine::SceneManager::LoadScene(sceneIndex);
}

void Bootstrap::ChangeGameState(EGamestate type) {
    // Throws without a current state, before lastState is touched or the event is raised.
    S().lastState = GetCurrentGamestate();
    S().onStateChanged.Raise(type);
}

EGamestate Bootstrap::GetCurrentGamestate() {
    if (!S().currentState) throw std::out_of_range("Bootstrap: there is no current game state");
    return S().currentState->Type;
}

EGamestate Bootstrap::GetLastGamestate() {
    return S().lastState;
}

Event<>& Bootstrap::OnSaveEvent() {
    return S().onSave;
}
Event<>& Bootstrap::OnGamePreStartEvent() {
    return S().onGamePreStart;
}
Event<>& Bootstrap::OnGameStartEvent() {
    return S().onGameStart;
}
Event<EGamestate>& Bootstrap::OnStateChangedEvent() {
    return S().onStateChanged;
}

GameState* Bootstrap::CurrentState() {
    return S().currentState.get();
}
void Bootstrap::SetCurrentState(std::shared_ptr<GameState> state) {
    S().currentState = std::move(state);
}
const std::vector<std::shared_ptr<GameState>>& Bootstrap::GameStates() {
    return S().gameStates;
}
void Bootstrap::SetGameStates(std::vector<std::shared_ptr<GameState>> states) {
    S().gameStates = std::move(states);
}
const SystemRegistry& Bootstrap::Systems() {
    return S().systems;
}
void Bootstrap::SetSystems(SystemRegistry systems) {
    S().systems = std::move(systems);
}
std::vector<std::shared_ptr<engine::Record>>& Bootstrap::ItemsToInject() {
    return S().itemsToInject;
}

void Bootstrap::DeferToNextFrame(const void* owner, std::function<void()> task) {
    CancelDeferred(owner);
    S().deferred.push_back({owner, CurrentFrame(), std::move(task)});
}

void Bootstrap::CancelDeferred(const void* owner) {
    std::erase_if(S().deferred, [owner](const DeferredTask& t) { return t.owner == owner; });
    // Entries are blanked, not erased, because RunDeferred may be indexing this vector right now.
    for (DeferredTask& t : S().running)
        if (t.owner == owner) t.task = nullptr;
}

void Bootstrap::RunDeferred() {
    auto& s = S();
    if (s.deferred.empty()) return;
    const std::uint64_t frame = CurrentFrame();
    // Moved aside first: a task may defer again, or cancel another.
    s.running.clear();
    std::size_t kept = 0;
    for (std::size_t i = 0; i < s.deferred.size(); ++i) {
        // Strictly older, so a task deferred during frame 5 waits for frame 6. Kept tasks close up
        // in order: with stamps 4, 5, 4 at frame 5, the first and third move to running, the
        // second moves to slot 0 and kept ends at 1.
        if (s.deferred[i].frame < frame)
            s.running.push_back(std::move(s.deferred[i]));
        else if (kept++ != i)  // a task moved onto itself is emptied by some libraries
            s.deferred[kept - 1] = std::move(s.deferred[i]);
    }
    s.deferred.resize(kept);
    for (std::size_t i = 0; i < s.running.size(); ++i) {
        // Moved to a local first, so a task that cancels its own owner does not destroy the
        // function being executed.
        auto task = std::move(s.running[i].task);
        s.running[i].task = nullptr;
        if (task) task();
    }
    s.running.clear();
}

void Bootstrap::Awake() {
    auto& s = S();
    s.onSave.Clear();
    s.onGamePreStart.Clear();
    s.onGameStart.Clear();
    s.onStateChanged.Clear();
    s.deferred.clear();
}

void Bootstrap::Start() {
    auto& items = S().itemsToInject;
    if (config) items.push_back(config);
    auto data = std::make_shared<GameData>();
    data->SetTypeInfo(&engine::TypeOf<GameData>());
    items.push_back(std::move(data));
    S().onGamePreStart.Raise();
    S().onGameStart.Raise();
    // Tested after both events, since their handlers may still set the current state.
    if (!S().currentState)
        throw std::logic_error(
            "Bootstrap: the scene has no current game state (it needs a GameStateInstaller)");
}

void Bootstrap::FixedUpdate() {
    RunDeferred();
    // Read after the deferred tasks, which may have replaced the current state.
    if (GameState* state = CurrentState()) state->RunFixedUpdate();
}

void Bootstrap::Update() {
    RunDeferred();
    if (GameState* state = CurrentState()) state->RunUpdate();
}

void Bootstrap::OnDestroy() {
    auto& s = S();
    s.currentState = nullptr;
    s.gameStates.clear();
    s.systems = SystemRegistry();
    s.deferred.clear();
}

// Goes further than OnDestroy: the items to inject, the last state, the handlers and the running
// batch are wiped too.
void Bootstrap::ResetProcessState() {
    auto& s = S();
    s.running.clear();
    s.deferred.clear();
    s.currentState = nullptr;
    s.gameStates.clear();
    s.systems = SystemRegistry();
    s.itemsToInject.clear();
    s.lastState = EGamestate{};
    s.onSave.Clear();
    s.onGamePreStart.Clear();
    s.onGameStart.Clear();
    s.onStateChanged.Clear();
}

}  // namespace Tessam

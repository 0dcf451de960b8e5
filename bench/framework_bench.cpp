// The framework's per-frame path: the bootstrap ticking a state of update systems, and
// a state change with its one-frame pause.

#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/allocation_counter.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/framework/bootstrap.h"
#include "game/framework/game_state.h"
#include "game/framework/process_state.h"
#include "game/register_types.h"

namespace {

// A chosen number of systems that do nothing but count their calls is placed in one game state, so
// the time measured is that of the bootstrap and the state. Scene activates the state and lets it
// settle; one benchmark then runs plain frames, and the other switches the state off and on before
// each frame.
class CountingSystem : public Tessam::GameSystem,
                       public Tessam::IUpdating,
                       public Tessam::IFixedUpdating {
public:
    void OnUpdate() override { ++ticks; }
    void OnFixedUpdate() override { ++ticks; }
    long ticks = 0;
};

// The destructor's body runs before the members are destroyed, so the process state is reset while
// the world still exists; the state pointer is released next and the world last.
struct Scene {
    engine::World world;
    std::shared_ptr<Tessam::GameState> state;

    explicit Scene(int systems) {
        game::RegisterTypes();
        Tessam::ResetProcessStateForTests();
        std::vector<engine::Component*> list;
        engine::Object& setuper = world.CreateObject("Game");
        for (int i = 0; i < systems; ++i)
            list.push_back(
                &world.CreateObject("System", &setuper.transform()).AddComponent<CountingSystem>());
        state = std::make_shared<Tessam::GameState>(Tessam::EGamestate::Game, false,
                                                    std::vector<Tessam::EGamestate>{}, list);
        // The states are registered before the Bootstrap component is created, and the state is
        // activated after it.
        Tessam::Bootstrap::SetGameStates({state});
        Tessam::Bootstrap::SetCurrentState(state);
        world.CreateObject("Bootstrap").AddComponent<Tessam::Bootstrap>();
        state->Activate();
        // Two seconds of game time (120 frames at 1/60 s) pass before either benchmark starts
        // measuring.
        for (int i = 0; i < 120; ++i) world.Frame(1.0 / 60.0);
    }
    ~Scene() { Tessam::ResetProcessStateForTests(); }
};

void BM_TickSystems(benchmark::State& st) {
    Scene scene(static_cast<int>(st.range(0)));
    const std::uint64_t before = engine::AllocationCount();
    std::int64_t frames = 0;
    for (auto _ : st) {
        scene.world.Frame(1.0 / 60.0);
        ++frames;
    }
    // Averaged over the timed frames alone, as the count was read after the warm-up: 50
    // allocations in 1000 frames give 0.05.
    st.counters["allocs/frame"] =
        static_cast<double>(engine::AllocationCount() - before) / static_cast<double>(frames);
}
BENCHMARK(BM_TickSystems)->Arg(10)->Arg(50)->Arg(200);

void BM_ReactivateState(benchmark::State& st) {
    Scene scene(50);
    for (auto _ : st) {
        scene.state->Deactivate(false);
        scene.state->Activate();
        // The frame is part of the timed work, so each iteration is a full off-and-on switch of 50
        // systems plus one frame.
        scene.world.Frame(1.0 / 60.0);
    }
}
BENCHMARK(BM_ReactivateState);

}  // namespace

BENCHMARK_MAIN();

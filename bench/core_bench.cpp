// Engine core figures: copying a template, resuming routines, an idle frame.

#include <benchmark/benchmark.h>

#include "engine/core/allocation_counter.h"
#include "engine/core/world.h"

namespace {

// Each benchmark builds a small world in code, does its set-up before the timed loop and then
// repeats one operation. Mover serves twice: its reference and vector give the copied hierarchy
// something to carry, and its empty Update leaves the frame benchmark measuring the engine's own
// work per component. Waiter's endless routine keeps the number of routines to resume constant.
class Mover : public engine::Component {
public:
    float speed = 1.0f;
    engine::Ref<engine::Object> target;
    std::vector<int> slots{1, 2, 3};
    void Update() override {}
    template <class B>
    static void Describe(B& type) {
        type.Field("speed", &Mover::speed);
        type.Field("target", &Mover::target);
        type.Field("slots", &Mover::slots);
    }
};

// A character-like template: a root with 29 parts below it, a component on each part and
// references from the root into the parts.
engine::Object& BuildTemplate(engine::ObjectStore& store) {
    engine::Object& root = store.Create("Character");
    root.AddComponent<Mover>();
    engine::Object* parent = &root;
    // Every fifth part becomes the parent of those after it, so the tree is deep as well as wide:
    // parts 1 to 5 hang from the root, 6 to 10 from Part5, and the last four, 26 to 29, from
    // Part25.
    for (int i = 1; i < 30; ++i) {
        engine::Object& part = parent->CreateChild("Part" + std::to_string(i));
        part.AddComponent<Mover>().target = &root;
        if (i % 5 == 0) parent = &part;
    }
    // Set last because it needs the first child, Part1, to exist; the parts already point back at
    // the root, so references run both ways.
    root.GetComponent<Mover>()->target = &root.transform().GetChild(0)->object();
    return root;
}

void BM_InstantiateTemplateOf30Objects(benchmark::State& state) {
    engine::World world;
    engine::ObjectStore store;
    engine::Object& prototype = BuildTemplate(store);
    for (auto _ : state) {
        engine::Object& copy = world.Instantiate(prototype);
        benchmark::DoNotOptimize(&copy);
        // Removal and the frame after it stay off the clock, so only Instantiate is timed and
        // copies do not pile up between iterations.
        state.PauseTiming();
        world.Destroy(copy);
        world.Frame(1.0 / 60.0);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_InstantiateTemplateOf30Objects);

class Waiter : public engine::Component {
public:
    engine::Routine Loop() {
        while (true) co_await engine::NextFrame();
    }
};

void BM_Resume1000Routines(benchmark::State& state) {
    engine::World world;
    engine::Object& o = world.CreateObject("waiters");
    auto& w = o.AddComponent<Waiter>();
    for (int i = 0; i < 1000; ++i) w.StartRoutine(w.Loop());
    // One frame runs before counting, so its work is in neither the time nor the allocations.
    world.Frame(1.0 / 60.0);
    std::uint64_t allocations = 0;
    for (auto _ : state) {
        const std::uint64_t before = engine::AllocationCount();
        // Only the resume step runs here, not a whole frame; one iteration covers all 1000
        // routines.
        world.routines().ResumeFrame(world.clock().time);
        allocations += engine::AllocationCount() - before;
    }
    state.counters["allocations/iter"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Resume1000Routines);

void BM_FrameWith300Updaters(benchmark::State& state) {
    engine::World world;
    for (int i = 0; i < 300; ++i) world.CreateObject("o").AddComponent<Mover>();
    world.Frame(1.0 / 60.0);
    std::uint64_t allocations = 0;
    for (auto _ : state) {
        const std::uint64_t before = engine::AllocationCount();
        world.Frame(1.0 / 60.0);
        allocations += engine::AllocationCount() - before;
    }
    state.counters["allocations/iter"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FrameWith300Updaters);

}  // namespace

BENCHMARK_MAIN();

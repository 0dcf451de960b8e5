// The cost of a dispatch, and proof that a steady dispatch does not allocate.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>

#include "engine/core/allocation_counter.h"
#include "engine/signals/signals.h"

namespace {

enum class ResourceType { Wheat, Wood, Stone };

class UpdateInventory : public engine::Signal<ResourceType, int> {};

// A receiver with a little work whose result can be observed: it adds up the wood counts and
// ignores the other types.
struct InventoryBar {
    void OnUpdateInventory(ResourceType type, int count) {
        if (type == ResourceType::Wood) total += count;
    }
    std::int64_t total = 0;
};

void BM_DispatchTo10Handlers(benchmark::State& state) {
    engine::Signals::Clear();
    std::array<InventoryBar, 10> bars;
    auto& updateInventory = engine::Signals::Get<UpdateInventory>();
    for (std::size_t i = 0; i < bars.size(); ++i) {
        // The second argument runs 0, 1, 2 in turn, so four bars subscribe with 0 and three each
        // with 1 and 2.
        updateInventory.Subscribe<&InventoryBar::OnUpdateInventory>(bars[i], int(i % 3));
    }
    int count = 0;
    // Taken after the subscriptions, so only dispatches are counted.
    const std::int64_t allocationsBefore = static_cast<std::int64_t>(engine::AllocationCount());
    for (auto _ : state) {
        updateInventory.Dispatch(ResourceType::Wood, ++count);
    }
    const std::int64_t allocated =
        static_cast<std::int64_t>(engine::AllocationCount()) - allocationsBefore;
    benchmark::DoNotOptimize(bars);
    state.counters["allocationsPerDispatch"] =
        static_cast<double>(allocated) / static_cast<double>(state.iterations());
    // Even one allocation fails the run. In the averaged counter, one in a million dispatches
    // would show as 0.000001 and be easily missed.
    if (allocated != 0) state.SkipWithError("a steady dispatch allocated");
    // The bars are locals, so the subscriptions are dropped before they go out of scope.
    engine::Signals::Clear();
}
BENCHMARK(BM_DispatchTo10Handlers)->Repetitions(5)->ReportAggregatesOnly(true);

// Times the lookup of a signal by its type alone, with no subscriber and no dispatch.
void BM_GetSignal(benchmark::State& state) {
    engine::Signals::Clear();
    for (auto _ : state) benchmark::DoNotOptimize(&engine::Signals::Get<UpdateInventory>());
    engine::Signals::Clear();
}
BENCHMARK(BM_GetSignal);

}  // namespace

BENCHMARK_MAIN();

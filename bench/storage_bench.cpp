// The cost of a save: one SetString of a save-record-sized value, and reading it back.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/storage/preferences.h"
#include "support/temp_dir.h"

namespace {

// A store in a fresh temporary folder, removed with the folder when done.
class BenchStore {
public:
    BenchStore() : store(engine::Preferences::Open(folder.str())) {}
    ~BenchStore() { store.reset(); }
    engine::Preferences& operator*() { return *store; }

private:
    test::TempDir folder;
    std::unique_ptr<engine::Preferences> store;
};

// About 600 bytes shaped like the game's save record.
std::string SaveLikeValue() {
    std::string value = R"({"level":3,"tutorialStage":7,"coins":1250,"inventory":[)";
    for (int i = 0; value.size() < 560; ++i) {
        value +=
            R"({"type":)" + std::to_string(i % 5) + R"(,"count":)" + std::to_string(i * 37) + "},";
    }
    value.back() = ']';
    value += R"(,"shipBought":false})";
    return value;
}

void BM_SetString(benchmark::State& state) {
    BenchStore store;
    const std::string value = SaveLikeValue();
    for (auto _ : state) (*store).SetString("saveKey", value);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(value.size()));
}
BENCHMARK(BM_SetString)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_GetString(benchmark::State& state) {
    BenchStore store;
    (*store).SetString("saveKey", SaveLikeValue());
    for (auto _ : state) benchmark::DoNotOptimize((*store).GetString("saveKey"));
}
BENCHMARK(BM_GetString)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();

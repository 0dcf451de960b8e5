// The cost of the game's save: writing a mid-game PlayerData as its text into the store
// (what every change of a count does), a frame of a ship payment (four coins, four requests
// to save), reading it back at a scene start, and the score display's number text. Heap
// blocks are counted where the C heap hands them out, SQLite's included.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "engine/core/allocation_counter.h"
#include "engine/core/world.h"
#include "engine/storage/preferences.h"
#include "game/framework/bootstrap.h"
#include "game/framework/player_data_installer.h"
#include "game/model/player_data.h"
#include "game/model/player_save.h"
#include "game/model/save_extension.h"
#include "game/support/my.h"
#include "support/heap_blocks.h"
#include "support/temp_dir.h"

namespace {

class InstalledStore {
public:
    InstalledStore() { engine::Preferences::Install(engine::Preferences::Open(folder.str())); }
    ~InstalledStore() { engine::Preferences::Uninstall(); }

private:
    test::TempDir folder;
};

std::shared_ptr<Tessam::PlayerData> MidGame() {
    auto data = std::make_shared<Tessam::PlayerData>();
    data->Level = 3;
    const char* names[] = {"Coin", "Stone", "Wood", "Wheat", "Tomato"};
    const ResourceType types[] = {ResourceType::Coin, ResourceType::Stone, ResourceType::Wood,
                                  ResourceType::Wheat, ResourceType::Tomato};
    for (int i = 0; i < 5; ++i) {
        ResourceData r;
        r.Name = names[i];
        r.Type = types[i];
        r.SellPrice = i + 1;
        r.Count = 37 * i;
        data->ResourceInventory.push_back(r);
    }
    data->UpgradeData = {{BuildingType::FarmerHouse, 3},
                         {BuildingType::CarrierHouse, 2},
                         {BuildingType::WoodcutterHouse, 1},
                         {BuildingType::SoldierHouse, 0}};
    data->ResourcesOpened = {true, true, false, true, true};
    data->NodeInt = {0, 0, 15, 40, 40, 60, 80, 120};
    data->SquadCapacity = 5;
    data->ShipPrice = 1000;
    data->HiredWorkers = {CharacterType::Farmer, CharacterType::Farmer, CharacterType::Carrier};
    return data;
}

void BM_SavePlayerData(benchmark::State& state) {
    InstalledStore store;
    auto data = MidGame();
    const std::uint64_t before = engine::AllocationCount();
    for (auto _ : state) Tessam::SaveExtension::Save(*data, "saveKey");
    // The text built as a document first: the form the game's save no longer uses.
    state.counters["allocationsPerSave"] = static_cast<double>(engine::AllocationCount() - before) /
                                           static_cast<double>(state.iterations());
}
BENCHMARK(BM_SavePlayerData)->Unit(benchmark::kMicrosecond);

void BM_OverridePlayerData(benchmark::State& state) {
    InstalledStore store;
    Tessam::SaveExtension::Save(*MidGame(), "saveKey");
    for (auto _ : state) {
        Tessam::PlayerData fresh;
        benchmark::DoNotOptimize(Tessam::SaveExtension::Override("saveKey", fresh).Level);
    }
}
BENCHMARK(BM_OverridePlayerData)->Unit(benchmark::kMicrosecond);

// A save as a gameplay frame makes it: one count changed, the game's save path (its text
// buffer and the store's statement reused). Reported: allocations per save, and the
// slowest save seen and how many of a million go over the 0.2 ms budget (a checkpoint of
// the store's log inside a save would show here). The argument is the time between saves
// [us]: 0, one after the other (a log of some hundred megabytes between two checkpoints);
// 16667, one every frame at 60 frames a second, the most the game makes.
void BM_SaveInAFrame(benchmark::State& state) {
    const auto between = std::chrono::microseconds(state.range(0));
    InstalledStore store;
    auto data = MidGame();
    Tessam::PlayerSave save("saveKey");
    save.Save(*data, 0.0);
    std::uint64_t allocations = 0, heapBlocks = 0;
    double slowest = 0.0;
    std::int64_t overBudget = 0;  // saves above the 0.2 ms budget
    for (auto _ : state) {
        ++data->ResourceInventory[0].Count;
        const std::uint64_t before = engine::AllocationCount(), blocksBefore = test::HeapBlocks();
        const auto start = std::chrono::steady_clock::now();
        save.Save(*data, 0.0);
        const double us =
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                .count();
        allocations += engine::AllocationCount() - before;
        heapBlocks += test::HeapBlocks() - blocksBefore;
        slowest = std::max(slowest, us);
        if (us > 200.0) ++overBudget;
        if (between.count() > 0) {
            state.PauseTiming();
            std::this_thread::sleep_for(between);
            state.ResumeTiming();
        }
    }
    state.counters["allocationsPerSave"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
    state.counters["heapBlocksPerSave"] =
        static_cast<double>(heapBlocks) / static_cast<double>(state.iterations());
    state.counters["slowestSaveUs"] = slowest;
    state.counters["overBudgetPerMillion"] =
        1e6 * static_cast<double>(overBudget) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SaveInAFrame)->Arg(0)->Unit(benchmark::kMicrosecond);
// Ten seconds of frames: some twenty checkpoints.
BENCHMARK(BM_SaveInAFrame)->Arg(16667)->Iterations(600)->Unit(benchmark::kMicrosecond);

// A frame of a ship payment as the game makes it: four coins leave, each asking the
// bootstrap to save, then the frame ends. Reported: the writes to the store and the heap
// blocks (operator new and the C heap, SQLite's included) in each frame.
void BM_ShipPaymentFrame(benchmark::State& state) {
    InstalledStore store;
    int writes = 0;
    engine::Preferences::Current().SetAfterCommit([&writes] { ++writes; });
    Tessam::SaveExtension::Save(*MidGame(), "saveKey");
    {
        engine::World world;
        auto& installer =
            world.CreateObject("Installers").AddComponent<Tessam::PlayerDataInstaller>();
        world.Frame(1.0 / 60.0);
        installer.data->ResourceInventory[0].Count = 1'000'000;
        installer.data->ShipPrice = 1'000'000;
        for (int warm = 0; warm < 10; ++warm) {
            Tessam::Bootstrap::SaveGame();
            world.Frame(1.0 / 60.0);
        }
        writes = 0;
        const std::uint64_t blocks = test::HeapBlocks();
        for (auto _ : state) {
            for (int coin = 0; coin < 4; ++coin) {
                --installer.data->ShipPrice;
                --installer.data->ResourceInventory[0].Count;
                Tessam::Bootstrap::SaveGame();
            }
            world.Frame(1.0 / 60.0);
        }
        const auto frames = static_cast<double>(state.iterations());
        state.counters["writesPerFrame"] = writes / frames;
        state.counters["heapBlocksPerFrame"] =
            static_cast<double>(test::HeapBlocks() - blocks) / frames;
    }
    engine::Preferences::Current().SetAfterCommit(nullptr);
}
BENCHMARK(BM_ShipPaymentFrame)->Iterations(2000)->Unit(benchmark::kMicrosecond);

void BM_ScoreShow(benchmark::State& state) {
    double score = 1234567.0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(My::ScoreShow(score));
        score += 1.0;
    }
}
BENCHMARK(BM_ScoreShow);

}  // namespace

BENCHMARK_MAIN();

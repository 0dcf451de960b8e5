// The cost of the game's save: writing a mid-game PlayerData as its text into the store
// (what every change of a count does), reading it back at a scene start, and the score
// display's number text.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/storage/preferences.h"
#include "game/model/player_data.h"
#include "game/model/save_extension.h"
#include "game/support/my.h"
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
    for (auto _ : state) Tessam::SaveExtension::Save(*data, "saveKey");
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

// The game scene of the first level with the player and ten hired workers (five farmers and
// five carriers: the first level has only their houses), the squad placed from the saved
// roster at their houses as at every start: a whole frame standing and walking to and fro
// (with the game's own systems, screen and joystick), and the reload of the scene for the
// next level, from the level's end to the first frame of the next. The counters say what was
// measured: the squad's size and how far it walked; a case whose squad is not all there, or
// that does not walk when it should, stops with an error instead of a figure.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include <nlohmann/json.hpp>

#include "engine/content/resources.h"
#include "engine/content/scene_manager.h"
#include "engine/core/allocation_counter.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/navigation/navigation_world.h"
#include "engine/signals/signals.h"
#include "engine/storage/preferences.h"
#include "game/buildings/workers_hiring_system.h"
#include "game/characters/character_component.h"
#include "game/framework/bootstrap.h"
#include "game/framework/process_state.h"
#include "game/model/game_data.h"
#include "game/model/game_signals.h"
#include "game/model/player_data.h"
#include "game/register_types.h"
#include "support/heap_blocks.h"
#include "support/temp_dir.h"

namespace {

constexpr std::size_t kSquad = 11;  // the player and ten workers
// [m] a member walks at least this far a frame on average while the finger holds the stick
// (at about 3.5 m/s, some 0.06 m; standing, the squad shuffles about 1 mm)
constexpr double kWalkedPerFrame = 0.02;

// The finger: down once on the joystick's ground, then held to the left or to the right of
// where it went down.
class ToAndFro : public engine::InputSource {
public:
    bool holding = false;
    int frame = 0;
    void Poll(std::uint64_t, engine::PointerState& s) override {
        if (!holding) return;
        if (!s.held) {
            s.down = s.held = true;
            s.position = s.pressPosition = {270, 700};
            return;
        }
        ++frame;
        const bool left = (frame / 48) % 2 == 0;  // 0.8 s each way: about 4 units
        s.position = {left ? 270 - 60 : 270 + 60, 700};
    }
};

template <class T>
std::shared_ptr<T> Current() {
    auto& items = Tessam::Bootstrap::ItemsToInject();
    for (auto it = items.rbegin(); it != items.rend(); ++it)
        if (auto t = std::dynamic_pointer_cast<T>(*it)) return t;
    return nullptr;
}

struct FirstLevel {
    test::TempDir dataDir;
    engine::World world;
    ToAndFro finger;

    FirstLevel() {
        game::RegisterTypes();
        Tessam::ResetProcessStateForTests();
        engine::Signals::Clear();
        engine::Log::SetEcho(false);
        engine::Resources::SetContentRoot(HAMLET_DEFAULT_CONTENT_DIR);
        auto store = engine::Preferences::Open(dataDir.str());
        // The farmer and carrier houses (BuildingType 1 and 4) with room for five workers
        // each, eleven squad places, and the roster to place (CharacterType 1 and 2).
        nlohmann::json save = {{"SquadCapacity", kSquad},
                               {"UpgradeData",
                                {{{"Type", 1}, {"UpgradeLevel", 5}},
                                 {{"Type", 4}, {"UpgradeLevel", 5}}}},
                               {"HiredWorkers", {1, 2, 1, 2, 1, 2, 1, 2, 1, 2}}};
        store->SetString("saveKey", save.dump());
        engine::Preferences::Install(std::move(store));
        world.MakeCurrent();
        world.SetInputSource(&finger);
        engine::SceneManager::LoadSceneNow(world, "scenes/Game");
        for (int i = 0; i < 120; ++i) world.Frame(1.0 / 60.0);
    }
    ~FirstLevel() {
        engine::Signals::Clear();
        Tessam::ResetProcessStateForTests();
    }
    std::size_t SquadSize() const {
        auto game = Current<Tessam::GameData>();
        return game ? game->Workers.size() : 0;
    }
};

// The squad's size and how far it walked, for a case's counters.
class SquadWatch {
public:
    explicit SquadWatch(const Tessam::GameData& game) : game_(game) {
        for (const auto& member : game.Workers)
            if (member) last_.push_back(member->transform().position());
    }
    // After a frame: what each member walked since the frame before.
    void Frame() {
        for (std::size_t i = 0; i < last_.size() && i < game_.Workers.size(); ++i) {
            if (!game_.Workers[i]) continue;
            const glm::vec3 now = game_.Workers[i]->transform().position();
            walked_ += glm::length(now - last_[i]);
            last_[i] = now;
        }
    }
    std::size_t size() const { return last_.size(); }
    float walked() const { return walked_; }  // [m] by every member together

private:
    const Tessam::GameData& game_;
    std::vector<glm::vec3> last_;
    float walked_ = 0.0f;
};

void Run(benchmark::State& st, bool walking) {
    FirstLevel level;
    if (walking) {
        level.finger.holding = true;
        for (int i = 0; i < 96; ++i) level.world.Frame(1.0 / 60.0);
    }
    auto game = Current<Tessam::GameData>();
    SquadWatch squad(*game);
    const engine::Transform& hero = game->Workers.front()->transform();
    float left = hero.position().x, right = left;
    const std::uint64_t before = engine::AllocationCount();
    std::int64_t frames = 0;
    for (auto _ : st) {
        level.world.Frame(1.0 / 60.0);
        ++frames;
        squad.Frame();
        left = std::min(left, hero.position().x);
        right = std::max(right, hero.position().x);
    }
    st.counters["allocs/frame"] =
        static_cast<double>(engine::AllocationCount() - before) / static_cast<double>(frames);
    st.counters["squad"] = static_cast<double>(squad.size());
    // [m] walked by each member a frame, on average
    const double walked = static_cast<double>(squad.walked()) /
                          static_cast<double>(frames * std::max<std::size_t>(1, squad.size()));
    st.counters["walked/frame"] = walked;
    st.counters["player_span_x"] = right - left;  // [m] how far the walk goes
    if (squad.size() != kSquad)
        st.SkipWithError(("the squad is " + std::to_string(squad.size()) + ", not " +
                          std::to_string(kSquad) + ": the save's roster was not all placed")
                             .c_str());
    else if (walking && walked < kWalkedPerFrame)
        st.SkipWithError("the squad hardly walked: the finger did not take the joystick");
}

void BM_FirstLevelWithTenWorkersStanding(benchmark::State& st) {
    Run(st, false);
}
void BM_FirstLevelWithTenWorkersWalking(benchmark::State& st) {
    Run(st, true);
}

// The level's end as the ship completes it (the next level number, the tiles cleared, the
// signals cleared, saved, the scene restarted), then the frame of the load and the first
// frame of the next level, timed from the restart.
void BM_ReloadForTheNextLevel(benchmark::State& st) {
    FirstLevel level;
    auto& navigation = level.world.facility<engine::NavigationWorld>();
    std::int64_t reloads = 0, carvesTaken = 0;
    for (auto _ : st) {
        auto player = Current<Tessam::PlayerData>();
        const auto start = std::chrono::steady_clock::now();
        player->Level += 1;
        player->NodeInt.clear();
        engine::Signals::Clear();
        Tessam::Bootstrap::SaveGame();
        Tessam::Bootstrap::GameRestart(0);
        level.world.Frame(1.0 / 60.0);  // the load at the end of this frame
        level.world.Frame(1.0 / 60.0);  // the next level's first frame
        const auto end = std::chrono::steady_clock::now();
        st.SetIterationTime(std::chrono::duration<double>(end - start).count());
        ++reloads;
        carvesTaken += navigation.lastCarveReused() ? 1 : 0;
    }
    // Of the reloads, those whose level's obstacles were carved before in the run.
    st.counters["carvesTaken"] =
        static_cast<double>(carvesTaken) / static_cast<double>(std::max<std::int64_t>(1, reloads));
    st.counters["squad"] = static_cast<double>(level.SquadSize());
    st.counters["level"] = static_cast<double>(Current<Tessam::PlayerData>()->Level);
}

// A farmer hired from the main house's panel into the squad of ten (a place and the farmer
// house's level to spare): the hire and the frame after it (its save, the worker's first
// steps), timed together. The farmer is dismissed between hires, untimed, and the frames
// after it run, so every hire finds the level as a player's next hire would.
void BM_HireAFarmer(benchmark::State& st) {
    FirstLevel level;
    auto game = Current<Tessam::GameData>();
    auto player = Current<Tessam::PlayerData>();
    auto* hiring = level.world.FindObjectOfType<WorkersHiringSystem>();
    player->SquadCapacity = static_cast<std::int32_t>(kSquad) + 1;
    for (auto& house : player->UpgradeData)
        if (house.Type == BuildingType::FarmerHouse) house.UpgradeLevel = 6;
    std::uint64_t blocks = 0, allocations = 0;
    std::int64_t hires = 0;
    for (auto _ : st) {
        const std::size_t squad = game->Workers.size();
        const std::uint64_t heapBefore = test::HeapBlocks();
        const std::uint64_t newBefore = engine::AllocationCount();
        const auto start = std::chrono::steady_clock::now();
        engine::Signals::Get<OnHiringButtonClick>().Dispatch(CharacterType::Farmer,
                                                             BuildingType::FarmerHouse, true);
        level.world.Frame(1.0 / 60.0);
        const auto end = std::chrono::steady_clock::now();
        blocks += test::HeapBlocks() - heapBefore;
        allocations += engine::AllocationCount() - newBefore;
        st.SetIterationTime(std::chrono::duration<double>(end - start).count());
        if (game->Workers.size() != squad + 1) {
            st.SkipWithError("the farmer was not hired");
            break;
        }
        ++hires;
        for (int i = 0; i < 3; ++i) level.world.Frame(1.0 / 60.0);
        hiring->DeleteWorkerByType(CharacterType::Farmer);
        for (int i = 0; i < 4; ++i) level.world.Frame(1.0 / 60.0);
    }
    const double n = static_cast<double>(std::max<std::int64_t>(1, hires));
    st.counters["heapBlocks/hire"] = static_cast<double>(blocks) / n;  // 0 where not counted
    st.counters["allocs/hire"] = static_cast<double>(allocations) / n;
}

}  // namespace

BENCHMARK(BM_HireAFarmer)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(200);
BENCHMARK(BM_FirstLevelWithTenWorkersStanding)->Unit(benchmark::kMicrosecond)->Iterations(2000);
BENCHMARK(BM_FirstLevelWithTenWorkersWalking)->Unit(benchmark::kMicrosecond)->Iterations(2000);
BENCHMARK(BM_ReloadForTheNextLevel)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);
BENCHMARK_MAIN();

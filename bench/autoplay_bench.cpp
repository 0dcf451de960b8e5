// The bot playing a fresh game from its first frame, as `--autoplay` does: one look at the
// screen with its touches, then one frame of the game, through the first level's lesson (the
// fields, the market, the first tiles). Every run plays the same stretch: a fixed number of
// frames of a seeded game. The counters say how far it got; a bot that did not get the
// tutorial going stops with an error instead of a figure.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/content/resources.h"
#include "engine/content/scene_manager.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/platform/scripted_input.h"
#include "engine/signals/signals.h"
#include "engine/storage/preferences.h"
#include "game/autoplay/autoplay.h"
#include "game/framework/bootstrap.h"
#include "game/framework/process_state.h"
#include "game/model/player_data.h"
#include "game/register_types.h"
#include "support/temp_dir.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kFrames = 6000;  // 100 simulated seconds: most of the first level

struct FreshGame {
    test::TempDir dataDir;
    engine::World world;
    engine::ScriptedInput input;
    game::Autoplay bot{1};

    FreshGame() {
        game::RegisterTypes();
        Tessam::ResetProcessStateForTests();
        engine::Signals::Clear();
        engine::Log::SetEcho(false);
        engine::Random::Seed(1);
        engine::Resources::SetContentRoot(HAMLET_DEFAULT_CONTENT_DIR);
        engine::Preferences::Install(engine::Preferences::Open(dataDir.str()));
        world.MakeCurrent();
        input.SetScreen(world.screenSize());
        world.SetInputSource(&input);
        engine::SceneManager::LoadSceneNow(world, "scenes/Game");
        world.Frame(kFrame);
    }
    ~FreshGame() {
        engine::Signals::Clear();
        Tessam::ResetProcessStateForTests();
    }
    void Step() {
        bot.Step(world, input);
        world.Frame(kFrame);
    }
};

int TutorialStage() {
    const auto record = Tessam::Bootstrap::LastItemToInject<Tessam::PlayerData>();
    return record ? static_cast<int>(record->tutorialStage) : -1;
}

void BM_BotPlaysTheFirstLevel(benchmark::State& state) {
    FreshGame game;
    const int first = TutorialStage();
    for (auto _ : state) game.Step();
    if (TutorialStage() == first) {
        state.SkipWithError("the bot did not get past the tutorial's first stage");
        return;
    }
    state.counters["simulatedSeconds"] = game.world.clock().time;
    state.counters["tutorialStage"] = TutorialStage();
}
BENCHMARK(BM_BotPlaysTheFirstLevel)->Unit(benchmark::kMicrosecond)->Iterations(kFrames);

}  // namespace

BENCHMARK_MAIN();

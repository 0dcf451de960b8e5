// The cost of the game's sounds: synthesising every clip of content/sounds (what a game
// scene's start does once when there is a sound device), the music loop alone, and one
// effect.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/audio/sound_clip.h"
#include "engine/content/resources.h"

namespace {

const char* kClips[] = {"sounds/Harvest", "sounds/Pickup",      "sounds/Sale",
                        "sounds/Coin",    "sounds/TileOpen",    "sounds/Upgrade",
                        "sounds/Hire",    "sounds/ShipArrival", "sounds/ShipDeparture",
                        "sounds/Tap",     "sounds/EnemyHit",    "sounds/Music"};

std::shared_ptr<engine::SoundClip> Load(const char* path) {
    engine::RegisterAudioTypes();
    return std::dynamic_pointer_cast<engine::SoundClip>(engine::Resources::LoadAsset(path));
}

void BM_SynthesiseEveryClip(benchmark::State& state) {
    std::vector<std::shared_ptr<engine::SoundClip>> clips;
    for (const char* path : kClips) clips.push_back(Load(path));
    for (auto _ : state)
        for (const auto& clip : clips) benchmark::DoNotOptimize(engine::Synthesize(*clip, 44100));
}
BENCHMARK(BM_SynthesiseEveryClip)->Unit(benchmark::kMillisecond);

void BM_SynthesiseMusic(benchmark::State& state) {
    auto clip = Load("sounds/Music");
    for (auto _ : state) benchmark::DoNotOptimize(engine::Synthesize(*clip, 44100));
}
BENCHMARK(BM_SynthesiseMusic)->Unit(benchmark::kMillisecond);

void BM_SynthesiseSale(benchmark::State& state) {
    auto clip = Load("sounds/Sale");
    for (auto _ : state) benchmark::DoNotOptimize(engine::Synthesize(*clip, 44100));
}
BENCHMARK(BM_SynthesiseSale)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

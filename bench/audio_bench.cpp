// The cost of the game's sounds: synthesising every effect of content/sounds (what a game
// scene's start does once when there is a sound device), starting the music (its notes,
// made as it plays), one effect, and the mixer's work for one device buffer with every
// voice busy and the music made as it plays.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/mixer.h"
#include "engine/audio/sound_clip.h"
#include "engine/audio/tune_stream.h"
#include "engine/content/resources.h"

namespace {

const char* kClips[] = {"sounds/Harvest", "sounds/Pickup",      "sounds/Sale",
                        "sounds/Coin",    "sounds/TileOpen",    "sounds/Upgrade",
                        "sounds/Hire",    "sounds/ShipArrival", "sounds/ShipDeparture",
                        "sounds/Tap",     "sounds/EnemyHit"};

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

void BM_StartTheMusic(benchmark::State& state) {
    auto clip = Load("sounds/Music");
    for (auto _ : state) engine::TuneStream stream(*clip, 44100);
}
BENCHMARK(BM_StartTheMusic)->Unit(benchmark::kMillisecond);

void BM_SynthesiseSale(benchmark::State& state) {
    auto clip = Load("sounds/Sale");
    for (auto _ : state) benchmark::DoNotOptimize(engine::Synthesize(*clip, 44100));
}
BENCHMARK(BM_SynthesiseSale)->Unit(benchmark::kMicrosecond);

// One buffer of 1024 frames (23 ms of sound) with the music and every effect voice playing,
// the most the device's thread ever mixes at once.
void BM_MixEveryVoice(benchmark::State& state) {
    engine::TuneStream tune(*Load("sounds/Music"), 44100);
    const std::vector<std::int16_t> sale =
        engine::Pcm16(engine::Synthesize(*Load("sounds/Sale"), 44100));
    engine::Mixer mixer;
    mixer.PlayMusic(&tune);
    std::vector<std::int16_t> out(2 * 1024);
    for (auto _ : state) {
        // Effects that ended start again, so every voice plays in every buffer.
        while (mixer.Play(sale.data(), sale.size(), &sale, engine::Mixer::kEffectVoices)) {
        }
        mixer.Mix(out.data(), 1024);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_MixEveryVoice)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

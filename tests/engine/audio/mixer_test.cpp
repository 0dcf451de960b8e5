// The mixer on a buffer, without a device: voices summed and saturated, a voice that ends
// inside a buffer, the music's loop across buffer ends, the pause, the voice limit, the
// fade, and a game clip that comes out as its own samples.

#include "engine/audio/mixer.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/sound_clip.h"
#include "engine/audio/tune_stream.h"
#include "engine/content/resources.h"
#include "engine/core/allocation_counter.h"

namespace engine {
namespace mixer_test {

// A clip of `frames` samples of one value.
std::vector<std::int16_t> Clip(std::size_t frames, std::int16_t value) {
    return std::vector<std::int16_t>(frames, value);
}

std::vector<std::int16_t> Mixed(Mixer& mixer, int frames) {
    std::vector<std::int16_t> out(static_cast<std::size_t>(frames) * 2, 12345);
    mixer.Mix(out.data(), frames);
    return out;
}

// Both sides of each output frame, checked against stretches of expected values.
struct Stretch {
    std::size_t frames;
    std::int16_t value;
};

TEST(Mixer, SumsVoicesSaturatesAndEndsThemInsideABuffer) {
    struct Case {
        const char* name;
        std::vector<Stretch> voices;  // each voice: its length and its one value
        int bufferFrames;
        std::vector<Stretch> expected;  // the output, stretch by stretch
    };
    const Case cases[] = {
        {"nothing plays: silence", {}, 64, {{64, 0}}},
        {"one voice as it is, on both sides", {{64, -2000}}, 64, {{64, -2000}}},
        {"two voices summed", {{64, 1000}, {64, 300}}, 64, {{64, 1300}}},
        {"saturated at the top", {{64, 30000}, {64, 10000}}, 64, {{64, 32767}}},
        {"saturated at the bottom", {{64, -30000}, {64, -10000}}, 64, {{64, -32768}}},
        {"a sum past the top that a third voice brings back",
         {{64, 30000}, {64, 10000}, {64, -20000}},
         64,
         {{64, 20000}}},
        {"a voice that ends inside the buffer, then silence",
         {{40, 700}},
         100,
         {{40, 700}, {60, 0}}},
        {"a short voice over a long one, across the mixer's own blocks",
         {{300, 100}, {10, 50}},
         400,
         {{10, 150}, {290, 100}, {100, 0}}},
    };
    for (const Case& c : cases) {
        Mixer mixer;
        std::vector<std::vector<std::int16_t>> clips;
        for (const Stretch& v : c.voices) clips.push_back(Clip(v.frames, v.value));
        for (const auto& clip : clips)
            ASSERT_TRUE(mixer.Play(clip.data(), clip.size(), &clip, 4)) << c.name;
        const std::vector<std::int16_t> out = Mixed(mixer, c.bufferFrames);
        std::size_t at = 0;
        for (const Stretch& e : c.expected)
            for (std::size_t i = 0; i < e.frames; ++i, ++at) {
                ASSERT_EQ(out[2 * at], e.value) << c.name << " frame " << at;
                ASSERT_EQ(out[2 * at + 1], e.value) << c.name << " frame " << at;
            }
        EXPECT_EQ(at, static_cast<std::size_t>(c.bufferFrames)) << c.name;
        EXPECT_EQ(mixer.frames(), static_cast<std::uint64_t>(c.bufferFrames)) << c.name;
    }
}

TEST(Mixer, AnEndedVoiceIsFreeAgain) {
    Mixer mixer;
    const auto clip = Clip(10, 1);
    ASSERT_TRUE(mixer.Play(clip.data(), 10, &clip, 1));
    EXPECT_FALSE(mixer.Play(clip.data(), 10, &clip, 1)) << "one voice of it at most";
    Mixed(mixer, 9);
    EXPECT_EQ(mixer.VoicesOf(&clip), 1) << "one frame left";
    Mixed(mixer, 1);
    EXPECT_EQ(mixer.VoicesOf(&clip), 0) << "it ended exactly at the buffer's end";
    EXPECT_TRUE(mixer.Play(clip.data(), 10, &clip, 1));
}

TEST(Mixer, TheMusicLoopsAcrossBufferEnds) {
    Mixer mixer;
    // A ramp of 7 frames: each buffer of 5 starts at another place in the loop.
    std::vector<std::int16_t> tune;
    for (int i = 0; i < 7; ++i) tune.push_back(static_cast<std::int16_t>(100 * i));
    mixer.PlayMusic(tune.data(), 7);
    for (int buffer = 0; buffer < 6; ++buffer) {
        const std::vector<std::int16_t> out = Mixed(mixer, 5);
        for (int i = 0; i < 5; ++i) {
            const int frame = (buffer * 5 + i) % 7;
            ASSERT_EQ(out[2 * i], 100 * frame) << "buffer " << buffer << " frame " << i;
            ASSERT_EQ(out[2 * i + 1], 100 * frame) << "buffer " << buffer << " frame " << i;
        }
    }
    EXPECT_TRUE(mixer.musicPlaying());
    // A loop longer than the mixer's own blocks, in one long buffer.
    const auto hum = Clip(300, 50);
    mixer.PlayMusic(hum.data(), 300);
    const std::vector<std::int16_t> out = Mixed(mixer, 2000);
    for (std::size_t i = 0; i < out.size(); i += 2) ASSERT_EQ(out[i], 50) << i;
    mixer.StopMusic();
    EXPECT_FALSE(mixer.musicPlaying());
    EXPECT_EQ(Mixed(mixer, 4), std::vector<std::int16_t>(8, 0));
}

TEST(Mixer, PausedItIsSilentAndResumedItGoesOnWhereItStopped) {
    Mixer mixer;
    std::vector<std::int16_t> ramp;
    for (int i = 0; i < 20; ++i) ramp.push_back(static_cast<std::int16_t>(i));
    const auto tune = Clip(3, 1000);
    ASSERT_TRUE(mixer.Play(ramp.data(), 20, &ramp, 1));
    mixer.PlayMusic(tune.data(), 3);
    Mixed(mixer, 5);
    mixer.SetPaused(true);
    EXPECT_EQ(Mixed(mixer, 50), std::vector<std::int16_t>(100, 0));
    EXPECT_EQ(mixer.frames(), 55u) << "paused frames are output too";
    mixer.SetPaused(false);
    const std::vector<std::int16_t> out = Mixed(mixer, 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(out[2 * i], 1000 + 5 + i);
}

TEST(Mixer, TheVoiceLimitAndTheNumberOfVoices) {
    Mixer mixer;
    const auto coin = Clip(100, 1);
    const auto tap = Clip(100, 1);
    EXPECT_TRUE(mixer.Play(coin.data(), 100, &coin, 2));
    EXPECT_TRUE(mixer.Play(coin.data(), 100, &coin, 2));
    EXPECT_FALSE(mixer.Play(coin.data(), 100, &coin, 2)) << "a third coin at once";
    EXPECT_EQ(mixer.VoicesOf(&coin), 2);
    // Other sounds fill the other voices, then every play is dropped, none stolen.
    for (int i = 2; i < Mixer::kEffectVoices; ++i)
        EXPECT_TRUE(mixer.Play(tap.data(), 100, &tap, 100)) << i;
    EXPECT_FALSE(mixer.Play(tap.data(), 100, &tap, 100)) << "every voice busy";
    EXPECT_EQ(mixer.VoicesOf(&coin), 2);
    // The music has its own voice.
    mixer.PlayMusic(tap.data(), 100);
    EXPECT_TRUE(mixer.musicPlaying());
    EXPECT_EQ(Mixed(mixer, 1)[0], 1 + Mixer::kEffectVoices);
    mixer.StopEffects();
    EXPECT_EQ(mixer.VoicesOf(&coin), 0);
    EXPECT_TRUE(mixer.musicPlaying()) << "stopping the effects leaves the music";
    EXPECT_FALSE(mixer.Play(coin.data(), 0, &coin, 2)) << "an empty clip";
}

TEST(Mixer, TheFadeRampsTheGainDownAndBack) {
    Mixer mixer;
    const auto tune = Clip(8, -10000);
    mixer.PlayMusic(tune.data(), 8);
    mixer.SetGainTarget(0.0f, 0.25f);
    const std::vector<std::int16_t> down = Mixed(mixer, 6);
    const std::int16_t expected[] = {7500, 5000, 2500, 0, 0, 0};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(down[2 * i], -expected[i]) << i;
        EXPECT_EQ(down[2 * i + 1], -expected[i]) << i;
    }
    EXPECT_EQ(mixer.gain(), 0.0f);
    mixer.SetGainTarget(1.0f, 1.0f);
    EXPECT_EQ(Mixed(mixer, 1)[0], -10000) << "back at once";
}

TEST(Mixer, StartingAndMixingAllocateNothing) {
    Mixer mixer;
    const auto clip = Clip(5000, 100);
    std::vector<std::int16_t> out(2048);
    const std::uint64_t before = AllocationCount();
    for (int i = 0; i < 4; ++i) mixer.Play(clip.data(), 5000, &clip, 4);
    mixer.PlayMusic(clip.data(), 5000);
    for (int i = 0; i < 10; ++i) mixer.Mix(out.data(), 1024);
    EXPECT_EQ(AllocationCount(), before);
}

// A game clip mixed alone, in the device's buffers, is its own samples: what the player
// hears is what the synthesiser made (the music, made as it plays, within rounding).
TEST(Mixer, AGameClipComesOutAsItsOwnSamples) {
    const std::string oldRoot = Resources::ContentRoot();
    Resources::SetContentRoot(HAMLET_DEFAULT_CONTENT_DIR);
    RegisterAudioTypes();
    for (const char* path : {"sounds/Sale", "sounds/Music"}) {
        auto clip = std::dynamic_pointer_cast<SoundClip>(Resources::LoadAsset(path));
        ASSERT_NE(clip, nullptr) << path;
        const std::vector<std::int16_t> pcm = Pcm16(Synthesize(*clip, 44100));
        const std::size_t frames = pcm.size();
        ASSERT_GT(frames, 1000u) << path;
        Mixer mixer;
        const bool tune = clip->IsTune();
        TuneStream stream(*clip, 44100);  // a tune is made as it plays
        if (tune)
            mixer.PlayMusic(&stream);
        else
            ASSERT_TRUE(mixer.Play(pcm.data(), frames, clip.get(), clip->maxVoices));
        // Buffers of 1024 frames up to past its end (a tune: into its second time round).
        const std::size_t buffers = frames / 1024 + 2;
        std::vector<std::int16_t> out(buffers * 2048);
        for (std::size_t b = 0; b < buffers; ++b) mixer.Mix(out.data() + b * 2048, 1024);
        for (std::size_t i = 0; i < out.size() / 2; ++i) {
            const std::int16_t want = i < frames ? pcm[i] : tune ? pcm[i - frames] : 0;
            ASSERT_NEAR(out[2 * i], want, tune ? 2 : 0) << path << " frame " << i;
            ASSERT_EQ(out[2 * i + 1], out[2 * i]) << path << " frame " << i;
        }
        EXPECT_EQ(mixer.VoicesOf(clip.get()), 0) << path;
    }
    Resources::SetContentRoot(oldRoot);
}

}  // namespace mixer_test
}  // namespace engine

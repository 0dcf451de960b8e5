// A tune made as it plays: it sounds as the synthesiser's copy of the whole tune, through
// its loop and across the mixer's blocks, and playing it allocates nothing.

#include "engine/audio/tune_stream.h"

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/mixer.h"
#include "engine/audio/sound_clip.h"
#include "engine/core/allocation_counter.h"

namespace engine {
namespace tune_stream_test {

constexpr int kRate = 44100;

void Tune(SoundClip& clip) {
    clip.volume = 0.5f;
    clip.step = 0.05f;
    clip.tracks.push_back({Wave::Triangle, 0.6f, 0.01f, 0.2f, 0, "C5 E5 - G5 . A5 - - C6 ."});
    clip.tracks.push_back({Wave::Sine, 0.8f, 0.02f, 0.0f, 0, "C3 - - - G2 - - - A2 -"});
    clip.tracks.push_back({Wave::Noise, 0.3f, 0.0f, 0.05f, 0, "C7 . . C7 . . C7 . . ."});
}

TEST(TuneStream, SoundsAsTheWholeTuneMadeAtOnceThroughItsLoop) {
    SoundClip clip;
    Tune(clip);
    const std::vector<std::int16_t> whole = Pcm16(Synthesize(clip, kRate));
    TuneStream stream(clip, kRate);
    ASSERT_EQ(stream.length(), whole.size());
    // Two times through, in pieces that fall across the tune's end and the blocks.
    const std::size_t frames = 2 * whole.size() + 777;
    std::vector<float> sum(2 * frames, 0.0f);
    for (std::size_t at = 0; at < frames;) {
        const int piece = static_cast<int>(std::min<std::size_t>(frames - at, 1000));
        stream.Add(sum.data() + 2 * at, piece, 1.0f);
        at += static_cast<std::size_t>(piece);
    }
    for (std::size_t i = 0; i < frames; ++i) {
        const float expected = whole[i % whole.size()];
        ASSERT_NEAR(sum[2 * i], expected, 2.0f) << "frame " << i;
        ASSERT_EQ(sum[2 * i], sum[2 * i + 1]) << "frame " << i;
    }
}

TEST(TuneStream, TheMixerLoopsItOnTheMusicVoiceWithoutAllocating) {
    SoundClip clip;
    Tune(clip);
    TuneStream stream(clip, kRate);
    Mixer mixer;
    std::vector<std::int16_t> out(2 * 4096);
    mixer.PlayMusic(&stream);
    EXPECT_TRUE(mixer.musicPlaying());
    const std::uint64_t before = AllocationCount();
    for (int i = 0; i < 20; ++i) mixer.Mix(out.data(), 4096);
    EXPECT_EQ(AllocationCount(), before) << "the device's thread allocates nothing";
    bool sound = false;
    for (std::int16_t s : out) sound = sound || s != 0;
    EXPECT_TRUE(sound);
    mixer.StopMusic();
    EXPECT_FALSE(mixer.musicPlaying());
}

}  // namespace tune_stream_test
}  // namespace engine

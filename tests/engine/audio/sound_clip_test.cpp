// The synthesiser: note names, the length and shape of what it makes, loops without a
// seam, and descriptions it refuses.

#include "engine/audio/sound_clip.h"

#include <cmath>
#include <stdexcept>

#include <gtest/gtest.h>

namespace engine {
namespace sound_clip_test {

constexpr int kRate = 44100;

TEST(SoundClipNotes, NamesGiveTheirFrequencies) {
    struct Case {
        const char* name;
        double hertz;
    };
    // The last five names are refused, and a refused name gives 0: H is not a note here, C alone
    // has no octave, C44 runs on past its octave digit, c4 is lower case, and C9 lies beyond the
    // octaves taken.
    const Case cases[] = {{"A4", 440.0},    {"A3", 220.0},   {"C4", 261.626}, {"C#4", 277.183},
                          {"Bb3", 233.082}, {"E6", 1318.51}, {"H4", 0.0},     {"C", 0.0},
                          {"C44", 0.0},     {"c4", 0.0},     {"C9", 0.0}};
    for (const Case& c : cases) EXPECT_NEAR(NoteFrequency(c.name), c.hertz, 0.01) << c.name;
}

// The strongest frequency of a stretch of samples, by counting upward zero crossings.
double Pitch(const std::vector<float>& s, std::size_t from, std::size_t count) {
    int crossings = 0;
    for (std::size_t i = from + 1; i < from + count; ++i)
        if (s[i - 1] < 0.0f && s[i] >= 0.0f) ++crossings;
    // One rising crossing is one cycle, so cycles times rate over samples gives hertz. The answer
    // moves in steps of kRate / count, 20 Hz for 2205 samples and 5 Hz for 8820, which the
    // callers' tolerances have to cover.
    return crossings * double(kRate) / count;
}

TEST(SoundClipSynthesis, ATonesPitchGlidesAndItsEndIsSilent) {
    SoundClip clip;
    clip.tones.push_back({Wave::Sine, 0.0f, 0.5f, 440.0f, 880.0f, 0.001f, 0.0f, 1.0f});
    const std::vector<float> s = Synthesize(clip, kRate);
    ASSERT_EQ(s.size(), std::size_t(kRate / 2));
    // 2205 samples are 0.05 s, a tenth of the tone, so the glide has already climbed a little
    // inside the window; hence 450 and not 440.
    EXPECT_NEAR(Pitch(s, 0, 2205), 450.0, 25.0) << "starts near 440 Hz";
    EXPECT_NEAR(Pitch(s, s.size() - 2205, 2205), 860.0, 35.0) << "ends near 880 Hz";
    EXPECT_LT(std::abs(s.back()), 0.01f) << "faded out: no click at the end";
    float peak = 0.0f;
    for (float v : s) peak = std::max(peak, std::abs(v));
    EXPECT_GT(peak, 0.9f);
    EXPECT_LE(peak, 1.0f);
}

TEST(SoundClipSynthesis, DecayAndVolumeShapeTheLoudness) {
    SoundClip clip;
    clip.volume = 0.5f;
    clip.tones.push_back({Wave::Triangle, 0.1f, 0.4f, 300.0f, 0.0f, 0.0f, 0.05f, 1.0f});
    const std::vector<float> s = Synthesize(clip, kRate);
    ASSERT_EQ(s.size(), std::size_t(kRate / 2));
    const auto loudest = [&](double from, double to) {
        float m = 0.0f;
        // Seconds become sample indices by dropping the fraction, and the end is left out: a stop
        // at 0.099 s reads up to sample 4364, short of the tone's start at 4410.
        for (auto i = std::size_t(from * kRate); i < std::size_t(to * kRate); ++i)
            m = std::max(m, std::abs(s[i]));
        return m;
    };
    EXPECT_EQ(loudest(0.0, 0.099), 0.0f) << "nothing before the tone's start";
    EXPECT_NEAR(loudest(0.1, 0.11), 0.5f, 0.05f) << "the clip's volume";
    // The tone starts at 0.1 s and its decay time is 0.05 s. The bound of exp(-3), about 0.025 at
    // half volume, leaves one decay time to spare.
    EXPECT_LT(loudest(0.3, 0.35), 0.5f * std::exp(-3.0f)) << "four decay times later";
}

TEST(SoundClipSynthesis, ATunePlaysItsNotesOnTheGridAndLoopsWithoutAClick) {
    SoundClip tune;
    tune.step = 0.25f;
    tune.tracks.push_back({Wave::Sine, 0.5f, 0.01f, 0.0f, 0, "C4 - . A4"});
    // Five steps of 0.25 s make 1.25 s, one step more than the first track, so this note sounds
    // alone. Raised 12 semitones, its 220 Hz become 440 Hz.
    tune.tracks.push_back({Wave::Sine, 0.5f, 0.01f, 0.0f, 12, ". . . . A3"});  // up an octave
    EXPECT_TRUE(tune.IsTune());
    EXPECT_DOUBLE_EQ(tune.Length(), 1.25) << "the longest track";
    const std::vector<float> s = Synthesize(tune, kRate);
    ASSERT_EQ(s.size(), std::size_t(1.25 * kRate));
    // The windows open 0.02 to 0.05 s into a step and last at most 0.2 s, so none of them mixes
    // two notes.
    EXPECT_NEAR(Pitch(s, std::size_t(0.05 * kRate), 8820), 261.6, 15.0) << "C4, held two steps";
    EXPECT_NEAR(Pitch(s, std::size_t(0.55 * kRate), 4410), 0.0, 1.0) << "the rest";
    EXPECT_NEAR(Pitch(s, std::size_t(0.8 * kRate), 8820), 440.0, 15.0) << "A4";
    EXPECT_NEAR(Pitch(s, std::size_t(1.02 * kRate), 8820), 440.0, 15.0) << "A3 transposed";
    EXPECT_LT(std::abs(s.front()), 0.01f);
    EXPECT_LT(std::abs(s.back()), 0.01f) << "the end meets the start at silence";
}

TEST(SoundClipSynthesis, BadDescriptionsAreRefusedWithWhy) {
    struct Case {
        std::vector<Tone> tones;
        const char* notes;  // a track's, or null for none
        const char* why;
    };
    const Case cases[] = {
        {{}, nullptr, "needs tones or tracks"},
        {{{Wave::Sine, 0.0f, 0.0f, 440.0f}}, nullptr, "length"},
        {{{Wave::Sine, -1.0f, 0.1f, 440.0f}}, nullptr, "start"},
        {{{Wave::Sine, 0.0f, 0.1f, 0.0f}}, nullptr, "from"},
        {{{Wave::Noise, 0.0f, 0.1f, 440.0f, 50000.0f}}, nullptr, "to"},
        {{}, "C4 X9", "\"X9\" is not a note"},
    };
    for (const Case& c : cases) {
        SoundClip clip;
        clip.tones = c.tones;
        if (c.notes) clip.tracks.push_back({Wave::Sine, 0.5f, 0.01f, 0.0f, 0, c.notes});
        // Both ways in must agree: Problem gives the cause as text, and Synthesize throws for the
        // same clip.
        EXPECT_NE(clip.Problem().find(c.why), std::string::npos) << clip.Problem();
        EXPECT_THROW(Synthesize(clip, kRate), std::invalid_argument) << c.why;
    }
}

}  // namespace sound_clip_test
}  // namespace engine

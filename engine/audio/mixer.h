#pragma once
// Mixer: the voices the sound device plays, summed into its buffer.
//
// A fixed set of effect voices and one music voice; each voice points into a clip's
// 16-bit samples with its position and gain, or the music voice plays a tune made as it
// goes (engine/audio/tune_stream.h). The synthesiser makes every clip mono, so a
// clip is kept once and heard on both sides of the 16-bit stereo output (half the memory
// of a stereo copy: a music loop of seconds is megabytes). Mix adds the voices that play
// into the output, saturating at the top and bottom of the 16-bit range, and applies the
// master gain's ramp (the fade of a paused game) over it.
//
// The mixer owns no samples: a clip's samples must outlive every voice that plays them.
// It allocates nothing after its construction. It knows nothing of the device either:
// Audio calls Mix from the device's callback and every other call with the device
// locked, so the two threads never meet inside it; a test calls Mix on a buffer.
//
//     Mixer mixer;
//     mixer.Play(pcm.data(), pcm.size(), &sound, /*maxVoices=*/2);
//     mixer.Mix(out, 1024);  // 1024 stereo frames: out holds 2048 samples

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class TuneStream;

class Mixer {
public:
    static constexpr int kEffectVoices = 16;

    // Starts an effect once on a free voice. False when `owner` plays maxVoices times
    // already or every effect voice is busy (a play is dropped, never steals a voice).
    bool Play(const std::int16_t* pcm, std::size_t frames, const void* owner, int maxVoices,
              float gain = 1.0f);
    // The effect voices that play `owner` now.
    int VoicesOf(const void* owner) const;
    void StopEffects();

    // Loops the samples on the music voice, from their start (replacing what played there).
    void PlayMusic(const std::int16_t* pcm, std::size_t frames, float gain = 1.0f);
    // Loops a tune made as it plays on the music voice, from its start. The stream must
    // outlive its play, like samples.
    void PlayMusic(TuneStream* stream, float gain = 1.0f);
    void StopMusic();
    bool musicPlaying() const { return music_.pcm != nullptr || musicStream_ != nullptr; }

    // Paused, every voice holds where it is and the output is silence; resumed, they go
    // on from there.
    void SetPaused(bool paused) { paused_ = paused; }
    bool paused() const { return paused_; }

    // The master gain moves toward `target` by `step` each frame (1: at once).
    void SetGainTarget(float target, float step);
    // The gain reached, as the last mixed frame had it (any thread).
    float gain() const { return gain_.load(std::memory_order_relaxed); }
    // Frames mixed so far, paused ones too: the position in the output (any thread).
    std::uint64_t frames() const { return frames_.load(std::memory_order_relaxed); }

    // Writes `frames` stereo frames (2 * frames samples) into `out`.
    void Mix(std::int16_t* out, int frames);

private:
    struct Voice {
        const std::int16_t* pcm = nullptr;  // nullptr: free
        std::size_t frames = 0;             // one sample each
        std::size_t position = 0;           // the next frame to play
        float gain = 1.0f;
        const void* owner = nullptr;
    };
    static constexpr int kBlockFrames = 256;
    // Adds `frames` frames of the voice into `sum`; false once it has ended.
    static bool AddVoice(Voice& v, float* sum, int frames, bool loop);

    Voice effects_[kEffectVoices];
    Voice music_;
    TuneStream* musicStream_ = nullptr;  // instead of music_'s samples
    bool paused_ = false;
    float target_ = 1.0f;
    float step_ = 1.0f;
    std::atomic<float> gain_{1.0f};
    std::atomic<std::uint64_t> frames_{0};
};

// Samples in -1..1 as the mixer's 16-bit samples.
std::vector<std::int16_t> Pcm16(const std::vector<float>& samples);

}  // namespace engine

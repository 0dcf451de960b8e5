/*
 * Sums playing voices into 16-bit stereo. Play and PlayMusic only fill voice slots; Mix later
 * pulls samples through AddVoice or the tune stream, applies the master gain and saturates. Voices
 * point at the caller's samples without copying, so a buffer must outlive its voice. Nothing here
 * locks: callers keep Mix out while they change voices, whereas the gain and frame count are
 * atomics.
 */
#include "engine/audio/mixer.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/tune_stream.h"

namespace engine {

namespace {

std::int16_t Saturate(float v) {
    return static_cast<std::int16_t>(std::clamp(std::lround(v), -32768L, 32767L));
}

}  // namespace

bool Mixer::Play(const std::int16_t* pcm, std::size_t frames, const void* owner, int maxVoices,
                 float gain) {
    if (!pcm || frames == 0) return false;
    // The count covers voices still sounding, so a maxVoices of 0 refuses every play.
    if (VoicesOf(owner) >= maxVoices) return false;
    for (Voice& v : effects_) {
        if (v.pcm) continue;
        v = Voice{pcm, frames, 0, gain, owner};
        return true;
    }
    return false;
}

int Mixer::VoicesOf(const void* owner) const {
    int voices = 0;
    for (const Voice& v : effects_)
        if (v.pcm && v.owner == owner) ++voices;
    return voices;
}

void Mixer::StopEffects() {
    for (Voice& v : effects_) v = Voice{};
}

void Mixer::PlayMusic(const std::int16_t* pcm, std::size_t frames, float gain) {
    musicStream_ = nullptr;
    music_ = pcm && frames > 0 ? Voice{pcm, frames, 0, gain, nullptr} : Voice{};
}

void Mixer::PlayMusic(TuneStream* stream, float gain) {
    music_ = Voice{};
    // With no pcm this voice is never mixed; it only carries the gain that Mix hands to the
    // stream.
    music_.gain = gain;
    musicStream_ = stream;
    if (stream) stream->Restart();
}

void Mixer::StopMusic() {
    music_ = Voice{};
    musicStream_ = nullptr;
}

void Mixer::SetGainTarget(float target, float step) {
    target_ = target;
    step_ = step;
}

// Needs v.frames > 0, or a looping voice would never advance. A 300-frame loop at position 250,
// asked for 100 frames, adds 50, wraps to 0 and adds 50 more. False means a one-shot has ended and
// its slot can be freed.
bool Mixer::AddVoice(Voice& v, float* sum, int frames, bool loop) {
    int at = 0;
    while (at < frames) {
        const auto take = static_cast<int>(
            std::min<std::size_t>(static_cast<std::size_t>(frames - at), v.frames - v.position));
        const std::int16_t* from = v.pcm + v.position;
        float* to = sum + 2 * at;
        for (int i = 0; i < take; ++i) {
            const float sample = static_cast<float>(from[i]) * v.gain;
            to[2 * i] += sample;
            to[2 * i + 1] += sample;
        }
        at += take;
        v.position += static_cast<std::size_t>(take);
        if (v.position == v.frames) {
            if (!loop) return false;
            v.position = 0;
        }
    }
    return true;
}

void Mixer::Mix(std::int16_t* out, int frames) {
    float gain = gain_.load(std::memory_order_relaxed);
    float sum[2 * kBlockFrames];
    for (int done = 0; done < frames;) {
        const int n = std::min(kBlockFrames, frames - done);
        std::fill(sum, sum + 2 * n, 0.0f);
        // While paused, positions stand still, but silence is written and the gain and frame count
        // still advance.
        if (!paused_) {
            if (musicStream_) musicStream_->Add(sum, n, music_.gain);
            if (music_.pcm && !AddVoice(music_, sum, n, true)) music_ = Voice{};
            for (Voice& v : effects_)
                if (v.pcm && !AddVoice(v, sum, n, false)) v = Voice{};
        }
        std::int16_t* o = out + 2 * done;
        if (gain == 1.0f && target_ == 1.0f) {
            for (int i = 0; i < 2 * n; ++i) o[i] = Saturate(sum[i]);
        } else {
            for (int i = 0; i < n; ++i) {
                // Clamping lands exactly on the target, which the equality test above relies on.
                if (gain < target_) gain = std::min(target_, gain + step_);
                if (gain > target_) gain = std::max(target_, gain - step_);
                o[2 * i] = Saturate(sum[2 * i] * gain);
                o[2 * i + 1] = Saturate(sum[2 * i + 1] * gain);
            }
        }
        done += n;
    }
    gain_.store(gain, std::memory_order_relaxed);
    frames_.fetch_add(static_cast<std::uint64_t>(frames), std::memory_order_relaxed);
}

std::vector<std::int16_t> Pcm16(const std::vector<float>& samples) {
    std::vector<std::int16_t> pcm(samples.size());
    // Full scale 1.0 becomes 32767; 1.5 would give 49151 and is held at 32767.
    for (std::size_t i = 0; i < samples.size(); ++i) pcm[i] = Saturate(samples[i] * 32767.0f);
    return pcm;
}

}  // namespace engine

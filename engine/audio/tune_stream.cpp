/*
 * Plays a tune block by block without ever holding its samples whole. The constructor turns tracks
 * and tones into notes sorted by start; Add walks position_ through them, begins each note when
 * its block is reached, drops those that are over and wraps through Restart. Nothing here locks,
 * so Add and Restart must not run at the same time.
 */
#include "engine/audio/tune_stream.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "engine/audio/sound_clip.h"

namespace engine {

namespace {
constexpr int kBlock = 256;  // [frames] made at a time
}  // namespace

// The notes and the volume are copies, but clip_ is a bare pointer, so the clip must outlive the
// stream for clip() to work.
TuneStream::TuneStream(const SoundClip& clip, int sampleRate)
    : clip_(&clip), rate_(sampleRate), volume_(clip.volume) {
    if (const std::string problem = clip.Problem(); !problem.empty())
        throw std::invalid_argument(clip.path() + ": " + problem);
    length_ = static_cast<std::size_t>(std::llround(clip.Length() * sampleRate));
    std::size_t steps = 0;
    for (const Tone& tone : TuneTones(clip, &steps))
        notes_.push_back({tone, static_cast<std::size_t>(std::llround(tone.start * sampleRate))});
    for (const Tone& tone : clip.tones)
        notes_.push_back({tone, static_cast<std::size_t>(std::llround(tone.start * sampleRate))});
    std::stable_sort(notes_.begin(), notes_.end(),
                     [](const Note& a, const Note& b) { return a.start < b.start; });
    // The most notes that sound at once: room for them all, so playing allocates nothing. A
    // note that ends keeps its place to the end of that block.
    std::vector<std::pair<std::size_t, int>> changes;  // a note begins (+1) or ends (-1)
    for (const Note& note : notes_) {
        const auto samples = static_cast<std::size_t>(std::llround(note.tone.length * rate_));
        changes.push_back({note.start, 1});
        // A note of 1000 samples from 0 counts until 1256, so one that starts at 1000 counts as a
        // second voice.
        changes.push_back({note.start + samples + kBlock, -1});
    }
    std::sort(changes.begin(), changes.end());  // at one sample, an end before a beginning
    std::size_t most = 0, sounding = 0;
    for (const auto& [at, change] : changes) {
        sounding = change > 0 ? sounding + 1 : sounding - 1;
        most = std::max(most, sounding);
    }
    playing_.reserve(most + 1);
    block_.resize(kBlock);
}

void TuneStream::Restart() {
    position_ = 0;
    next_ = 0;
    playing_.clear();
}

void TuneStream::Add(float* sum, int frames, float gain) {
    // With a length of 0 the loop below would make blocks of 0 frames and never end.
    if (length_ == 0) return;
    for (int done = 0; done < frames;) {
        // A block also stops at the tune's end: at 900 of 1000, a call for 256 frames makes 100
        // and, after the wrap, 156.
        const auto n = static_cast<std::size_t>(
            std::min<std::size_t>({static_cast<std::size_t>(kBlock),
                                   static_cast<std::size_t>(frames - done), length_ - position_}));
        const std::size_t end = position_ + n;
        while (next_ < notes_.size() && notes_[next_].start < end) {
            const Note& note = notes_[next_++];
            playing_.push_back({ToneVoice(note.tone, volume_, rate_, note.start), note.start});
        }
        std::fill(block_.begin(), block_.begin() + static_cast<std::ptrdiff_t>(n), 0.0f);
        for (Playing& p : playing_) {
            const std::size_t from = std::max(p.start, position_);
            for (std::size_t at = from; at < end && !p.voice.over(); ++at)
                block_[at - position_] += p.voice.Next();
        }
        playing_.erase(std::remove_if(playing_.begin(), playing_.end(),
                                      [](const Playing& p) { return p.voice.over(); }),
                       playing_.end());
        float* to = sum + 2 * done;
        for (std::size_t i = 0; i < n; ++i) {
            // Clipped before the gain, as Synthesize clips its sum; the stereo sum itself is left
            // unclipped.
            const float sample = std::clamp(block_[i], -1.0f, 1.0f) * 32767.0f * gain;
            to[2 * i] += sample;
            to[2 * i + 1] += sample;
        }
        done += static_cast<int>(n);
        position_ = end;
        // Restart also drops loose tones that run past the tune's end, as Render cuts them.
        if (position_ >= length_) Restart();
    }
}

}  // namespace engine

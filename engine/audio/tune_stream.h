#pragma once
// TuneStream: a tune (a SoundClip of note tracks) played as it goes, a block of samples at
// a time on the sound device's thread, so a tune of minutes takes no memory for its samples
// and nothing to make before it starts. It sounds as the synthesiser's copy of the whole
// tune would, and loops the same way: every note ends, faded, by the tune's end.
//
//     TuneStream stream(clip, Audio::kSampleRate);  // the notes, sorted: allocates here
//     stream.Add(sum, 256, 0.8f);                   // on the device's thread: allocates nothing

#include <cstddef>
#include <vector>

#include "engine/audio/tone_voice.h"

namespace engine {

class SoundClip;

class TuneStream {
public:
    // Throws std::invalid_argument with the clip's Problem() when it is wrong.
    TuneStream(const SoundClip& clip, int sampleRate);

    // Adds the next `frames` frames to the stereo sum (two values a frame, in the mixer's
    // 16-bit units), times `gain`, looping at the tune's end.
    void Add(float* sum, int frames, float gain);
    // Back to the tune's start.
    void Restart();

    const SoundClip& clip() const { return *clip_; }
    std::size_t length() const { return length_; }  ///< [samples] one time through

private:
    struct Note {
        Tone tone;
        std::size_t start;  // [samples]
    };
    const SoundClip* clip_;
    int rate_;
    double volume_;
    std::vector<Note> notes_;  // by start
    std::size_t length_ = 0;
    std::size_t position_ = 0;  // the next sample of the tune
    std::size_t next_ = 0;      // the first note not begun
    struct Playing {
        ToneVoice voice;
        std::size_t start;
    };
    std::vector<Playing> playing_;  // room for the most notes that sound at once
    std::vector<float> block_;      // one block of the tune, before its gain
};

}  // namespace engine

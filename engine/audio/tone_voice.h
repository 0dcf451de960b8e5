#pragma once
// ToneVoice: one tone of a SoundClip made sample by sample, from its start to its end: the
// oscillator (or the filtered noise), the glide, the rise and the fall, and the short fade
// at its end. The synthesiser makes whole clips with it; a TuneStream makes a tune with it
// a block at a time as the music plays.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/audio/sound_clip.h"

namespace engine {

class ToneVoice {
public:
    // `first` is the sample the tone starts at; it only seeds the noise.
    ToneVoice(const Tone& tone, double gain, int rate, std::size_t first);
    // The tone's next sample; 0 once it is over.
    float Next();
    bool over() const { return at_ >= count_; }
    std::size_t count() const { return count_; }  ///< its samples

private:
    Wave wave_;
    double rate_, attack_, length_, volume_;
    std::size_t count_ = 0, at_ = 0;
    double phase_ = 0.0, low_ = 0.0, f_, glide_, fall_, decay_ = 1.0;
    std::uint32_t seed_;
};

// The tones a tune's tracks play, in the order of the tracks; `steps` is its length on
// the grid.
std::vector<Tone> TuneTones(const SoundClip& clip, std::size_t* steps);

}  // namespace engine

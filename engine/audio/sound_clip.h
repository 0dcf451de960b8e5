#pragma once
// SoundClip: a sound described by a few numbers and made by the synthesiser, never read
// from a recording. A content asset (content/sounds):
//
//   {"type": "SoundClip", "volume": 0.6, "minInterval": 0.05, "maxVoices": 2,
//    "tones": [{"wave": "Sine", "start": 0, "length": 0.12, "from": 880, "to": 1320,
//               "attack": 0.004, "decay": 0.06, "volume": 0.8}]}
//
// A tone is one oscillator: its pitch glides from `from` to `to` hertz over its length
// (for noise: a low-pass that opens from `from` to `to`), it rises over `attack` seconds
// and dies away with the time constant `decay` (0: it holds), with a short fade at its end
// so it never clicks.
//
// A tune (the music loop) adds tracks of notes on a grid of `step` seconds:
//   "step": 0.25, "tracks": [{"wave": "Triangle", "volume": 0.3, "decay": 0.4,
//                             "notes": "C4 E4 G4 - A4 . G4 E4"}]
// A note is a name with its octave (C4 is middle C, sharps as C#4), "-" holds the note
// before one more step and "." is a rest. A tune's length is its longest track; every
// note ends by then, and faded, so the tune loops without a click.
//
// `minInterval` and `maxVoices` keep bursts pleasant: a play within minInterval seconds
// of the last one of this clip, or beyond maxVoices at once, is dropped.

#include <string>
#include <vector>

#include "engine/core/asset.h"

namespace engine {

enum class Wave { Sine, Triangle, Square, Saw, Noise };

struct Tone {
    Wave wave = Wave::Sine;
    float start = 0.0f;     ///< [s] >= 0
    float length = 0.1f;    ///< [s] > 0
    float from = 440.0f;    ///< [Hz] > 0
    float to = 0.0f;        ///< [Hz]; 0: the same as `from`
    float attack = 0.005f;  ///< [s] >= 0
    float decay = 0.0f;     ///< [s] time constant of the fall; 0 holds
    float volume = 1.0f;    ///< 0..1

    template <class B>
    static void Describe(B& type) {
        type.Field("wave", &Tone::wave);
        type.Field("start", &Tone::start);
        type.Field("length", &Tone::length);
        type.Field("from", &Tone::from);
        type.Field("to", &Tone::to);
        type.Field("attack", &Tone::attack);
        type.Field("decay", &Tone::decay);
        type.Field("volume", &Tone::volume);
    }
};

struct NoteTrack {
    Wave wave = Wave::Triangle;
    float volume = 0.3f;   ///< 0..1
    float attack = 0.01f;  ///< [s]
    float decay = 0.0f;    ///< [s] 0 holds
    int transpose = 0;     ///< [semitones]
    std::string notes;     ///< "C4 E4 - . G4"

    template <class B>
    static void Describe(B& type) {
        type.Field("wave", &NoteTrack::wave);
        type.Field("volume", &NoteTrack::volume);
        type.Field("attack", &NoteTrack::attack);
        type.Field("decay", &NoteTrack::decay);
        type.Field("transpose", &NoteTrack::transpose);
        type.Field("notes", &NoteTrack::notes);
    }
};

class SoundClip : public Asset {
public:
    float volume = 1.0f;       ///< 0..1, the whole clip
    float minInterval = 0.0f;  ///< [s] plays closer than this to the last are dropped
    int maxVoices = 4;         ///< >= 1, plays of this clip at once
    std::vector<Tone> tones;
    float step = 0.25f;  ///< [s] > 0, a tune's grid
    std::vector<NoteTrack> tracks;

    // A problem with the description (a bad note name, a length of zero), or empty.
    std::string Problem() const;
    // Its length in seconds: the end of the last tone, or the tune's length.
    double Length() const;
    // Whether it is a tune (tracks of notes) that loops.
    bool IsTune() const { return !tracks.empty(); }

    template <class B>
    static void Describe(B& type) {
        type.Field("volume", &SoundClip::volume);
        type.Field("minInterval", &SoundClip::minInterval);
        type.Field("maxVoices", &SoundClip::maxVoices);
        type.Field("tones", &SoundClip::tones);
        type.Field("step", &SoundClip::step);
        type.Field("tracks", &SoundClip::tracks);
    }
};

// The clip as mono samples in -1..1 at `sampleRate`. Throws std::invalid_argument with
// Problem() when the description is wrong.
std::vector<float> Synthesize(const SoundClip& clip, int sampleRate);

// The frequency of a note name ("A4" is 440 Hz), or 0 when it is not one.
double NoteFrequency(const std::string& name);

// Registers SoundClip and its enumeration for content.
void RegisterAudioTypes();

}  // namespace engine

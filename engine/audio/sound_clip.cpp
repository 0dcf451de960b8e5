/*
 * Turns a clip's description into mono float samples. Synthesize turns down a clip for which
 * Problem has text, sizes the buffer from Length and has Render add each tone to it through a
 * ToneVoice; a tune's notes first become plain tones in TuneTones. ToneVoice checks nothing
 * itself: it divides by the tone's start frequency and length, so Problem must have passed before
 * one is made.
 */
#include "engine/audio/sound_clip.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <sstream>
#include <stdexcept>

#include "engine/audio/tone_voice.h"
#include "engine/core/enum_names.h"
#include "engine/core/type_builder.h"

namespace engine {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kEndFade = 0.004;  // [s] every tone fades out over this at its end

std::vector<std::string> Tokens(const std::string& notes) {
    std::vector<std::string> out;
    std::istringstream in(notes);
    for (std::string t; in >> t;) out.push_back(t);
    return out;
}

// One oscillator's value at a phase in turns (0..1).
double Oscillate(Wave wave, double phase) {
    switch (wave) {
        case Wave::Sine:
            return std::sin(2.0 * kPi * phase);
        case Wave::Triangle:
            return 1.0 - 4.0 * std::abs(phase - 0.5);
        // Rounded edges: softer than a bare square and with less aliasing.
        case Wave::Square:
            return std::tanh(4.0 * std::sin(2.0 * kPi * phase)) / std::tanh(4.0);
        case Wave::Saw: {
            // The first harmonics only: a mellow saw without aliasing.
            double v = 0.0;
            for (int k = 1; k <= 6; ++k) v += std::sin(2.0 * kPi * phase * k) / k;
            // The six harmonics sum to a peak of about 1.62; the factor brings that to about 0.89.
            return v * 0.55;
        }
        // ToneVoice::Next makes noise itself and never asks for it here.
        case Wave::Noise:
            return 0.0;
    }
    return 0.0;
}

// Adds one tone into `out` from its start; what falls past the end is cut.
void Render(const Tone& tone, double gain, int rate, std::vector<float>& out) {
    // The same rounding as TuneStream's note starts, so both begin a tone on the same sample and
    // seed its noise alike.
    const auto first = static_cast<std::size_t>(std::llround(tone.start * rate));
    ToneVoice voice(tone, gain, rate, first);
    for (std::size_t at = first; at < out.size() && !voice.over(); ++at) out[at] += voice.Next();
}

}  // namespace

// The seed depends on the start sample alone: a noise tone comes out the same each time it is
// made, while tones that start elsewhere get other noise.
ToneVoice::ToneVoice(const Tone& tone, double gain, int rate, std::size_t first)
    : wave_(tone.wave),
      rate_(rate),
      attack_(tone.attack),
      length_(tone.length),
      volume_(tone.volume * gain),
      count_(static_cast<std::size_t>(std::llround(tone.length * rate))),
      f_(tone.from),
      seed_(0x9e3779b9u ^ static_cast<std::uint32_t>(first * 2654435761u)) {
    // With no target the ratio is 1 and the pitch stays put. From 440 to 880 Hz over 1 s at 48000
    // samples a second, the factor is 2^(1/48000), which doubles the pitch after 48000 samples.
    const double to = tone.to > 0.0f ? tone.to : tone.from;
    // The glide and the decay are exponential: a constant factor a sample each.
    glide_ = std::pow(to / tone.from, 1.0 / (static_cast<double>(tone.length) * rate));
    fall_ = tone.decay > 0.0f ? std::exp(-1.0 / (static_cast<double>(tone.decay) * rate)) : 1.0;
}

float ToneVoice::Next() {
    if (at_ >= count_) return 0.0f;
    const double t = static_cast<double>(at_++) / rate_;
    double v;
    if (wave_ == Wave::Noise) {
        // The generator relies on unsigned arithmetic wrapping; its top 24 bits then map to -1 up
        // to just under 1.
        seed_ = seed_ * 1664525u + 1013904223u;
        const double white = static_cast<double>(seed_ >> 8) / 8388608.0 - 1.0;
        // A one-pole low-pass with f_ as its cutoff. The cap stops the filter overshooting once f_
        // passes rate_ / (2 * kPi), about 7640 Hz at a rate of 48000.
        const double k = std::min(1.0, 2.0 * kPi * f_ / rate_);
        low_ += k * (white - low_);
        v = low_ * 1.6;
    } else {
        v = Oscillate(wave_, phase_);
        phase_ += f_ / rate_;
        phase_ -= std::floor(phase_);
    }
    f_ *= glide_;
    // The fall waits for the attack: decay_ stays 1 until t reaches attack_. An attack of 0 never
    // gets to the division.
    double env = decay_;
    if (t < attack_)
        env *= t / attack_;
    else
        decay_ *= fall_;
    const double left = length_ - t;
    if (left < kEndFade) env *= left / kEndFade;
    return static_cast<float>(v * env * volume_);
}

// The tones a tune's tracks play.
std::vector<Tone> TuneTones(const SoundClip& clip, std::size_t* steps) {
    std::vector<Tone> tones;
    *steps = 0;
    for (const NoteTrack& track : clip.tracks) {
        const std::vector<std::string> tokens = Tokens(track.notes);
        *steps = std::max(*steps, tokens.size());
        for (std::size_t i = 0; i < tokens.size(); ++i) {
            // A hold is already counted in the note before it; one after a rest or at the start of
            // a track plays nothing.
            if (tokens[i] == "-" || tokens[i] == ".") continue;
            // With a step of 0.25, "G4 - A4" gives G4 two steps, 0.5 s.
            std::size_t held = 1;
            while (i + held < tokens.size() && tokens[i + held] == "-") ++held;
            Tone t;
            t.wave = track.wave;
            t.start = static_cast<float>(i) * clip.step;
            t.length = static_cast<float>(held) * clip.step;
            t.from = static_cast<float>(NoteFrequency(tokens[i]) *
                                        std::pow(2.0, track.transpose / 12.0));
            t.attack = track.attack;
            t.decay = track.decay;
            t.volume = track.volume;
            tones.push_back(t);
        }
    }
    return tones;
}

double NoteFrequency(const std::string& name) {
    static const int kSemitone[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
    if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') return 0.0;
    int semitone = kSemitone[name[0] - 'A'];
    std::size_t at = 1;
    if (name[at] == '#') {
        ++semitone;
        ++at;
    } else if (name[at] == 'b') {
        --semitone;
        ++at;
    }
    // Exactly one digit must remain. The size is tested first, so "C#" is refused before a digit
    // is looked for.
    if (at + 1 != name.size() || name[at] < '0' || name[at] > '8') return 0.0;
    const int octave = name[at] - '0';
    // C4 is 0 + 0 - 9 = -9 semitones from A4, so about 261.6 Hz.
    const int fromA4 = (octave - 4) * 12 + semitone - 9;
    return 440.0 * std::pow(2.0, fromA4 / 12.0);
}

std::string SoundClip::Problem() const {
    if (tones.empty() && tracks.empty()) return "a sound needs tones or tracks";
    // Written as a negated range so that a NaN, which fails both comparisons, is turned down too.
    if (!(volume >= 0.0f && volume <= 1.0f)) return "volume must be within 0..1";
    if (maxVoices < 1) return "maxVoices must be at least 1";
    for (std::size_t i = 0; i < tones.size(); ++i) {
        const Tone& t = tones[i];
        const std::string which = "tone " + std::to_string(i) + ": ";
        if (!(t.length > 0.0f) || t.length > 60.0f) return which + "length must be 0..60 s";
        if (!(t.start >= 0.0f)) return which + "start must not be negative";
        if (!(t.from > 0.0f) || t.from > 20000.0f) return which + "from must be 0..20000 Hz";
        if (t.to < 0.0f || t.to > 20000.0f) return which + "to must be 0..20000 Hz";
        if (t.attack < 0.0f || t.decay < 0.0f) return which + "attack and decay are not negative";
    }
    if (!tracks.empty() && !(step > 0.0f && step <= 10.0f)) return "step must be 0..10 s";
    for (std::size_t i = 0; i < tracks.size(); ++i)
        for (const std::string& token : Tokens(tracks[i].notes))
            if (token != "-" && token != "." && NoteFrequency(token) <= 0.0)
                return "track " + std::to_string(i) + ": \"" + token + "\" is not a note";
    return {};
}

double SoundClip::Length() const {
    // Loose tones do not lengthen a tune; Render cuts them at its end. Eight steps of 0.25 s make
    // 2 s.
    if (IsTune()) {
        std::size_t steps = 0;
        for (const NoteTrack& t : tracks) steps = std::max(steps, Tokens(t.notes).size());
        return static_cast<double>(steps) * step;
    }
    double end = 0.0;
    for (const Tone& t : tones) end = std::max(end, static_cast<double>(t.start) + t.length);
    return end;
}

std::vector<float> Synthesize(const SoundClip& clip, int sampleRate) {
    if (const std::string problem = clip.Problem(); !problem.empty())
        throw std::invalid_argument(clip.path() + ": " + problem);
    const auto total = static_cast<std::size_t>(std::llround(clip.Length() * sampleRate));
    std::vector<float> out(total, 0.0f);
    for (const Tone& t : clip.tones) Render(t, clip.volume, sampleRate, out);
    if (clip.IsTune()) {
        std::size_t steps = 0;
        for (const Tone& t : TuneTones(clip, &steps)) Render(t, clip.volume, sampleRate, out);
    }
    // Clipped only once every tone is in: tones that overlap can pass 1 together, and clipping
    // earlier would change what later ones add to.
    for (float& s : out) s = std::clamp(s, -1.0f, 1.0f);
    return out;
}

// Once the type is known, later calls return without doing anything.
void RegisterAudioTypes() {
    if (Types::Find("SoundClip")) return;
    EnumNames<Wave>::Set({{Wave::Sine, "Sine"},
                          {Wave::Triangle, "Triangle"},
                          {Wave::Square, "Square"},
                          {Wave::Saw, "Saw"},
                          {Wave::Noise, "Noise"}});
    Types::Register<SoundClip>("SoundClip");
}

}  // namespace engine

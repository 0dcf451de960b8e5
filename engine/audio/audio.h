#pragma once
// Audio: the sound device and its mixer (engine/audio/mixer.h), a facility of the world.
//
// Like the renderer it exists only where sound is wanted: the app makes it in a window
// (and headless with --audio); headless runs never touch the sound device, so they are
// silent. With SDL_AUDIODRIVER=dummy it runs and makes no sound; with SDL_AUDIODRIVER=disk
// what it plays goes to the file SDL_DISKAUDIOFILE.
//
//     Audio& audio = world.facility<Audio>();
//     audio.Open();          // the device; throws AudioError without one (the app does
//                            // this after the first frame, so nothing delays it)
//     audio.Prepare(clip);   // at a scene's start: synthesised once, on a worker thread
//     audio.Play(clip);      // in a frame: never waits
//
// Until the device is open (or when it cannot be) every call is taken and nothing is
// heard, nor made: the clips asked for are synthesised when it opens, and the switches
// and the tune asked for hold from then on. Without a device no memory goes to sound.
//
// Mixing happens on the device's own thread; Play only hands a ready buffer to a free
// voice (with the device locked for that moment: one buffer's mix at most), so it never
// waits on more and allocates nothing. Clips are synthesised on worker threads from
// Prepare (or their first play) on: a clip asked for before it is ready is dropped, and
// the music starts as soon as its loop is made. A tune of note tracks is never made whole:
// the device's thread makes its notes as they play (engine/audio/tune_stream.h), so the
// music can last minutes at no cost in memory and starts at once.
//
// The effects and the music can be switched off one by one. FadeOut lowers everything
// to silence over a short time and then pauses every voice (a paused game);
// FadeIn resumes them where they were.

#include <atomic>
#include <cstdint>
#include <future>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/facility.h"

namespace engine {

class Mixer;
class TuneStream;
class SoundClip;
class World;

// The sound device could not be opened; the message says why.
class AudioError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Audio : public Facility {
public:
    static constexpr int kSampleRate = 44100;   ///< [Hz] the mixer's output, stereo, 16 bit
    static constexpr int kEffectChannels = 16;  ///< effects that play at once

    explicit Audio(World& world);
    // Opens the default sound device. Throws AudioError when there is none.
    void Open();
    bool open() const { return open_; }
    ~Audio() override;
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    // --- Sounds ----------------------------------------------------------------------
    // Starts synthesising the clip's samples on a worker thread, if that has not happened
    // (before the device is open: as soon as it opens; without one: never).
    void Prepare(const SoundClip& clip);
    // Whether the clip's samples are made and ready to play.
    bool Ready(const SoundClip& clip);
    // A run on the simulated clock (headless) waits for a clip rather than drop it, so what
    // it plays is the same every time.
    void SetWaitForClips(bool wait) { waitForClips_ = wait; }
    // Off: no thread synthesises clips (a page without worker threads); each is made on the
    // frame's thread when it is first played. On by default.
    void SetSynthesisThreads(bool on) { synthesisThreads_ = on; }
    // Plays an effect once. False when it is dropped: effects are off, the clip was played
    // less than its minInterval ago or is playing maxVoices times, or no voice is free.
    bool Play(const SoundClip& clip);
    // Loops the clip on the music voice (replacing what played there).
    void PlayMusic(const SoundClip& clip);
    void StopMusic();

    // --- Switches --------------------------------------------------------------------
    void SetEffectsOn(bool on);  // off also silences the effects playing now
    void SetMusicOn(bool on);    // off stops the music; on starts the last tune again
    bool effectsOn() const { return effectsOn_; }
    bool musicOn() const { return musicOn_; }
    // Everything fades to silence over `seconds`, then the voices pause.
    void FadeOut(double seconds);
    // The voices resume where they stopped and fade back in.
    void FadeIn(double seconds);
    bool fadedOut() const { return fadingOut_; }

    // --- What happened, for the run report ------------------------------------------
    struct Played {
        const SoundClip* clip;
        std::uint64_t sampleFrame;  ///< the output position when it was started
    };
    // Every effect started (the first kMaxPlayedKept), in order.
    const std::vector<Played>& played() const { return played_; }
    std::uint64_t dropped() const { return dropped_; }
    // Sample frames (one per channel pair) mixed so far: the position in the output.
    std::uint64_t mixedFrames() const;
    // The SDL driver in use ("pulseaudio", "alsa", "disk", "dummy", ...); empty while
    // the device is not open.
    const std::string& driver() const { return driver_; }
    bool musicPlaying() const;
    static constexpr std::size_t kMaxPlayedKept = 4096;

    // Takes the clips that are made, starts the music when its loop is, and finishes a
    // fade-out (pauses the voices once silent). Runs in paused frames too.
    void AfterUpdate(World& world) override;
    bool RunsWhilePaused() const override { return true; }

private:
    struct Sound {
        std::future<std::vector<float>> making;  // the worker's samples, until taken
        bool started = false;                    // the worker was started
        const SoundClip* unmade = nullptr;       // to make when taken, without a worker
        std::vector<std::int16_t> pcm;           // mono (both sides); empty until taken
        double lastPlay = -1e9;                  // [s] realtime clock
    };
    Sound& SoundFor(const SoundClip& clip);
    // Starts the worker that synthesises the clip, once (and only with the device open).
    void Make(const SoundClip& clip, Sound& sound);
    // Makes the samples once the worker is done; false while it is not.
    bool Take(Sound& sound);
    void StartTune();

    World& world_;
    std::unique_ptr<Mixer> mixer_;  // mixed on the device's thread
    std::uint32_t device_ = 0;      // SDL's audio device id, 0 while closed
    std::unordered_map<const SoundClip*, Sound> sounds_;
    const SoundClip* tune_ = nullptr;
    std::unique_ptr<TuneStream> stream_;  // the tune_ of note tracks, made as it plays
    bool tuneWaiting_ = false;  // asked to play before its loop was made
    bool waitForClips_ = false;
    bool synthesisThreads_ = true;
    bool open_ = false;
    bool effectsOn_ = true;
    bool musicOn_ = true;
    bool fadingOut_ = false;
    bool voicesPaused_ = false;
    std::vector<Played> played_;
    std::uint64_t dropped_ = 0;
    std::string driver_;
};

}  // namespace engine

#include "engine/audio/audio.h"

#include <chrono>
#include <cmath>
#include <stdexcept>
#include <utility>

#if defined(__linux__) && !defined(__ANDROID__)
#include <dlfcn.h>
#endif

#include "engine/audio/mixer.h"
#include "engine/audio/sound_clip.h"
#include "engine/audio/tune_stream.h"
#include "engine/core/world.h"
#include "engine/platform/sdl_library.h"

namespace engine {

// The header only forward-declares Mixer and so states the voice count itself; this keeps the two
// equal.
static_assert(Audio::kEffectChannels == Mixer::kEffectVoices);

namespace {

constexpr int kBufferFrames = 1024;

// SDL gives the length in bytes, and a stereo frame of 16-bit samples takes 4: 4096 bytes are 1024
// frames.
void SDLCALL MixInto(void* mixer, Uint8* stream, int bytes) {
    static_cast<Mixer*>(mixer)->Mix(reinterpret_cast<std::int16_t*>(stream),
                                    bytes / static_cast<int>(2 * sizeof(std::int16_t)));
}

// The device locked for the moment of a change to the voices: the mixer's thread is not
// inside Mix meanwhile. Closed, there is no thread to keep out.
class Locked {
public:
    explicit Locked(SDL_AudioDeviceID device) : device_(device) {
        if (device_) Sdl().LockAudioDevice(device_);
    }
    ~Locked() {
        if (device_) Sdl().UnlockAudioDevice(device_);
    }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;

private:
    SDL_AudioDeviceID device_;
};

// Linux's sound library (which SDL loads for its ALSA driver) prints every step of a failed
// search for a device on stderr, some eight lines before SDL gives up. Its printer is
// switched off before SDL looks: the game says in one line that it plays without sound.
#if defined(__linux__) && !defined(__ANDROID__)
void PrintNothing(const char*, int, const char*, int, const char*, ...) {}
#endif

void QuietenTheSoundLibrary() {
#if defined(__linux__) && !defined(__ANDROID__)
    static const bool done = [] {
        // Kept loaded, so the setting holds when SDL loads the same library.
        void* library = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
        if (!library) return true;
        using Printer = void (*)(const char*, int, const char*, int, const char*, ...);
        using SetPrinter = int (*)(Printer);
        auto set = reinterpret_cast<SetPrinter>(dlsym(library, "snd_lib_error_set_handler"));
        if (set) set(&PrintNothing);
        return true;
    }();
    (void)done;
#endif
}

// The gain step per sample frame that crosses the full range in `seconds`: 0.5 s is 22050 frames,
// so about 0.000045. Zero or less gives 1, the whole range in one step.
float StepOf(double seconds) {
    return seconds > 0.0 ? static_cast<float>(1.0 / (seconds * Audio::kSampleRate)) : 1.0f;
}

}  // namespace

Audio::Audio(World& world) : world_(world), mixer_(std::make_unique<Mixer>()) {
    played_.reserve(kMaxPlayedKept);
    sounds_.reserve(64);
}

void Audio::Open() {
    if (open_) return;
    std::string noSdl;
    if (!LoadSdl(&noSdl)) throw AudioError(noSdl);
    QuietenTheSoundLibrary();
    if (Sdl().InitSubSystem(SDL_INIT_AUDIO) != 0)
        throw AudioError(std::string("cannot start SDL audio: ") + Sdl().GetError());
    SDL_AudioSpec want{};
    want.freq = kSampleRate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = kBufferFrames;
    want.callback = &MixInto;
    want.userdata = mixer_.get();
    // No changes allowed: SDL converts to what the device takes, so the mixer always
    // writes 16-bit stereo at kSampleRate.
    const SDL_AudioDeviceID device = Sdl().OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (device == 0) {
        const std::string why = Sdl().GetError();
        Sdl().QuitSubSystem(SDL_INIT_AUDIO);
        throw AudioError("no sound device: " + why);
    }
    device_ = device;
    open_ = true;
    const char* driver = Sdl().GetCurrentAudioDriver();
    driver_ = driver ? driver : "?";
    // What was asked for before is made now; without a device nothing ever is.
    for (auto& [clip, sound] : sounds_) Make(*clip, sound);
    StartTune();
    Sdl().PauseAudioDevice(device_, 0);
}

Audio::~Audio() {
    for (auto& [clip, sound] : sounds_)
        if (sound.making.valid()) sound.making.wait();
    if (!open_) return;
    Sdl().CloseAudioDevice(device_);  // the callback has returned for good
    Sdl().QuitSubSystem(SDL_INIT_AUDIO);
}

Audio::Sound& Audio::SoundFor(const SoundClip& clip) {
    // Entries are not erased, and unordered_map keeps its elements in place when it grows, so the
    // mixer can hold on to a Sound's address and its samples.
    Sound& sound = sounds_[&clip];
    if (open_) Make(clip, sound);
    return sound;
}

namespace {

// The clip's samples at the mixer's rate; none for a bad description, which stays silent.
std::vector<float> Samples(const SoundClip& clip) {
    try {
        return Synthesize(clip, Audio::kSampleRate);
    } catch (const std::exception&) {
        return {};
    }
}

}  // namespace

void Audio::Make(const SoundClip& clip, Sound& sound) {
    if (sound.started) return;  // a bad description is tried once, and stays silent
    sound.started = true;
    if (!synthesisThreads_) {
        sound.unmade = &clip;
        return;
    }
    // Content keeps its assets for the whole run, so the worker may read the clip.
    sound.making = std::async(std::launch::async, [&clip] { return Samples(clip); });
}

bool Audio::Take(Sound& sound) {
    if (!sound.pcm.empty()) return true;
    if (!open_) return false;
    if (const SoundClip* clip = std::exchange(sound.unmade, nullptr)) {
        sound.pcm = Pcm16(Samples(*clip));
        return !sound.pcm.empty();
    }
    if (!sound.making.valid()) return false;
    if (waitForClips_) sound.making.wait();
    if (sound.making.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return false;
    sound.pcm = Pcm16(sound.making.get());
    return !sound.pcm.empty();
}

void Audio::Prepare(const SoundClip& clip) {
    if (!clip.IsTune()) SoundFor(clip);  // a tune is made as it plays
}

bool Audio::Ready(const SoundClip& clip) {
    return Take(SoundFor(clip));
}

bool Audio::Play(const SoundClip& clip) {
    const double now = world_.clock().realtime;
    if (!effectsOn_ || voicesPaused_) {
        ++dropped_;
        return false;
    }
    Sound& sound = SoundFor(clip);
    // lastPlay begins far in the past, so the first play passes the interval test.
    if (!Take(sound) || now - sound.lastPlay < clip.minInterval) {
        ++dropped_;
        return false;
    }
    bool started = false;
    {
        // The inner block frees the device before the bookkeeping below.
        Locked lock(device_);
        started = mixer_->Play(sound.pcm.data(), sound.pcm.size(), &sound, clip.maxVoices);
    }
    if (!started) {
        ++dropped_;
        return false;
    }
    // Only a play that started counts towards minInterval; a dropped one does not hold back the
    // next.
    sound.lastPlay = now;
    if (played_.size() < kMaxPlayedKept) played_.push_back({&clip, mixedFrames()});
    return true;
}

void Audio::PlayMusic(const SoundClip& clip) {
    tune_ = &clip;
    tuneWaiting_ = true;
    if (!clip.IsTune()) SoundFor(clip);
    StartTune();
}

void Audio::StartTune() {
    if (!tune_ || !tuneWaiting_ || !musicOn_) return;
    if (tune_->IsTune()) {
        // Notes are made as they play: nothing to wait for, and no samples kept.
        if (!open_) return;
        tuneWaiting_ = false;
        std::unique_ptr<TuneStream> old;
        if (!stream_ || &stream_->clip() != tune_) {
            old = std::move(stream_);
            try {
                stream_ = std::make_unique<TuneStream>(*tune_, kSampleRate);
            } catch (const std::invalid_argument&) {
                // a bad description stays silent, as a bad clip does
            }
        }
        Locked lock(device_);
        mixer_->PlayMusic(stream_.get());
        return;  // the old stream goes once the mixer has let it go
    }
    Sound& sound = SoundFor(*tune_);
    if (!Take(sound)) return;  // AfterUpdate tries again
    tuneWaiting_ = false;
    Locked lock(device_);
    mixer_->PlayMusic(sound.pcm.data(), sound.pcm.size());
}

void Audio::StopMusic() {
    // Keeps a tune still being made from starting later; tune_ stays, so switching music on can
    // bring it back.
    tuneWaiting_ = false;
    if (!open_) return;
    Locked lock(device_);
    mixer_->StopMusic();
}

bool Audio::musicPlaying() const {
    if (!open_) return false;
    Locked lock(device_);
    return mixer_->musicPlaying();
}

void Audio::SetEffectsOn(bool on) {
    effectsOn_ = on;
    if (on || !open_) return;
    Locked lock(device_);
    mixer_->StopEffects();
}

void Audio::SetMusicOn(bool on) {
    if (on == musicOn_) return;
    musicOn_ = on;
    if (!on)
        StopMusic();
    else if (tune_)
        PlayMusic(*tune_);
}

std::uint64_t Audio::mixedFrames() const {
    return mixer_->frames();
}

void Audio::FadeOut(double seconds) {
    fadingOut_ = true;
    Locked lock(device_);
    mixer_->SetGainTarget(0.0f, StepOf(seconds));
}

void Audio::FadeIn(double seconds) {
    fadingOut_ = false;
    Locked lock(device_);
    // If the fade-out had not reached silence, the voices were never paused and only the gain
    // turns round.
    if (voicesPaused_) {
        mixer_->SetPaused(false);
        voicesPaused_ = false;
    }
    mixer_->SetGainTarget(1.0f, StepOf(seconds));
}

void Audio::AfterUpdate(World&) {
    if (tuneWaiting_) StartTune();
    // Pausing waits until the gain has reached 0; from then until FadeIn, Play drops effects.
    if (open_ && fadingOut_ && !voicesPaused_ && mixer_->gain() <= 0.0f) {
        Locked lock(device_);
        mixer_->SetPaused(true);
        voicesPaused_ = true;
    }
}

}  // namespace engine

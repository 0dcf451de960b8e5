#include "engine/audio/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/audio/sound_clip.h"
#include "engine/core/world.h"

namespace engine {

namespace {

constexpr int kMusicChannel = 0;  // reserved: effects never take it
constexpr int kChunkFrames = 1024;

}  // namespace

// What the device's thread reads and writes: the master gain's ramp and the count of
// frames mixed. The main thread only sets the target.
struct Audio::Mixer {
    std::atomic<float> target{1.0f};
    std::atomic<float> step{1.0f};  // gain change per frame
    std::atomic<float> gain{1.0f};  // the device thread's current gain, for the main thread
    std::atomic<std::uint64_t> frames{0};

    static void SDLCALL PostMix(void* self, Uint8* stream, int bytes) {
        auto& m = *static_cast<Mixer*>(self);
        auto* samples = reinterpret_cast<Sint16*>(stream);
        const int frames = bytes / static_cast<int>(2 * sizeof(Sint16));
        const float target = m.target.load(std::memory_order_relaxed);
        const float step = m.step.load(std::memory_order_relaxed);
        float gain = m.gain.load(std::memory_order_relaxed);
        if (gain != 1.0f || target != 1.0f) {
            for (int i = 0; i < frames; ++i) {
                if (gain < target) gain = std::min(target, gain + step);
                if (gain > target) gain = std::max(target, gain - step);
                for (int c = 0; c < 2; ++c) {
                    Sint16& s = samples[2 * i + c];
                    s = static_cast<Sint16>(std::lround(s * gain));
                }
            }
            m.gain.store(gain, std::memory_order_relaxed);
        }
        m.frames.fetch_add(static_cast<std::uint64_t>(frames), std::memory_order_relaxed);
    }
};

Audio::Audio(World& world) : world_(world), mixer_(std::make_unique<Mixer>()) {
    played_.reserve(kMaxPlayedKept);
    sounds_.reserve(64);
}

void Audio::Open() {
    if (open_) return;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        throw AudioError(std::string("cannot start SDL audio: ") + SDL_GetError());
    if (Mix_OpenAudioDevice(kSampleRate, AUDIO_S16SYS, 2, kChunkFrames, nullptr, 0) != 0) {
        const std::string why = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        throw AudioError("no sound device: " + why);
    }
    open_ = true;
    const char* driver = SDL_GetCurrentAudioDriver();
    driver_ = driver ? driver : "?";
    Mix_AllocateChannels(kEffectChannels + 1);
    Mix_ReserveChannels(1);
    Mix_SetPostMix(&Mixer::PostMix, mixer_.get());
    StartTune();
}

Audio::~Audio() {
    for (auto& [clip, sound] : sounds_)
        if (sound.making.valid()) sound.making.wait();
    if (!open_) return;
    Mix_HaltChannel(-1);
    Mix_SetPostMix(nullptr, nullptr);
    for (auto& [clip, sound] : sounds_)
        if (sound.chunk) Mix_FreeChunk(sound.chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Audio::Sound& Audio::SoundFor(const SoundClip& clip) {
    auto found = sounds_.find(&clip);
    if (found != sounds_.end()) return found->second;
    Sound& sound = sounds_[&clip];
    // Content keeps its assets for the whole run, so the worker may read the clip.
    sound.making = std::async(std::launch::async, [&clip] {
        try {
            return Synthesize(clip, kSampleRate);
        } catch (const std::exception&) {
            return std::vector<float>();  // a bad description stays silent
        }
    });
    return sound;
}

bool Audio::Take(Sound& sound) {
    if (sound.chunk) return true;
    if (!open_) return false;
    if (!sound.making.valid()) return false;
    if (waitForClips_) sound.making.wait();
    if (sound.making.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return false;
    const std::vector<float> mono = sound.making.get();
    if (mono.empty()) return false;
    sound.pcm.resize(mono.size() * 2);
    for (std::size_t i = 0; i < mono.size(); ++i) {
        const auto v = static_cast<std::int16_t>(std::lround(mono[i] * 32767.0f));
        sound.pcm[2 * i] = sound.pcm[2 * i + 1] = v;
    }
    sound.chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(sound.pcm.data()),
                                    static_cast<Uint32>(sound.pcm.size() * sizeof(std::int16_t)));
    return sound.chunk != nullptr;
}

void Audio::Prepare(const SoundClip& clip) {
    SoundFor(clip);
}

bool Audio::Ready(const SoundClip& clip) {
    return Take(SoundFor(clip));
}

int Audio::VoicesOf(const Sound& sound) const {
    int voices = 0;
    if (!open_) return 0;
    for (int c = 1; c <= kEffectChannels; ++c)
        if (Mix_Playing(c) && Mix_GetChunk(c) == sound.chunk) ++voices;
    return voices;
}

bool Audio::Play(const SoundClip& clip) {
    const double now = world_.clock().realtime;
    if (!effectsOn_ || channelsPaused_) {
        ++dropped_;
        return false;
    }
    Sound& sound = SoundFor(clip);
    if (!Take(sound) || now - sound.lastPlay < clip.minInterval ||
        VoicesOf(sound) >= clip.maxVoices) {
        ++dropped_;
        return false;
    }
    if (Mix_PlayChannel(-1, sound.chunk, 0) < 0) {
        ++dropped_;
        return false;
    }
    sound.lastPlay = now;
    if (played_.size() < kMaxPlayedKept) played_.push_back({&clip, mixedFrames()});
    return true;
}

void Audio::PlayMusic(const SoundClip& clip) {
    tune_ = &clip;
    tuneWaiting_ = true;
    SoundFor(clip);
    StartTune();
}

void Audio::StartTune() {
    if (!tune_ || !tuneWaiting_ || !musicOn_) return;
    Sound& sound = SoundFor(*tune_);
    if (!Take(sound)) return;  // AfterUpdate tries again
    tuneWaiting_ = false;
    Mix_PlayChannel(kMusicChannel, sound.chunk, -1);
    if (channelsPaused_) Mix_Pause(kMusicChannel);
}

void Audio::StopMusic() {
    tuneWaiting_ = false;
    if (open_) Mix_HaltChannel(kMusicChannel);
}

bool Audio::musicPlaying() const {
    return open_ && Mix_Playing(kMusicChannel) != 0;
}

void Audio::SetEffectsOn(bool on) {
    effectsOn_ = on;
    if (!on && open_)
        for (int c = 1; c <= kEffectChannels; ++c) Mix_HaltChannel(c);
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
    return mixer_->frames.load(std::memory_order_relaxed);
}

void Audio::FadeOut(double seconds) {
    fadingOut_ = true;
    mixer_->step.store(seconds > 0.0 ? static_cast<float>(1.0 / (seconds * kSampleRate)) : 1.0f);
    mixer_->target.store(0.0f);
}

void Audio::FadeIn(double seconds) {
    fadingOut_ = false;
    if (channelsPaused_ && open_) {
        Mix_Resume(-1);
        channelsPaused_ = false;
    }
    mixer_->step.store(seconds > 0.0 ? static_cast<float>(1.0 / (seconds * kSampleRate)) : 1.0f);
    mixer_->target.store(1.0f);
}

void Audio::AfterUpdate(World&) {
    if (tuneWaiting_) StartTune();
    if (open_ && fadingOut_ && !channelsPaused_ && mixer_->gain.load() <= 0.0f) {
        Mix_Pause(-1);
        channelsPaused_ = true;
    }
}

}  // namespace engine

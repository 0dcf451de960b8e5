// The audio facility on SDL's dummy device (it mixes in real time and makes no sound), and
// without any device: the game's calls are taken and nothing is made.

#include "engine/audio/audio.h"

#include <chrono>
#include <cstdlib>
#include <thread>

#include <gtest/gtest.h>

#include "engine/audio/sound_clip.h"
#include "engine/core/world.h"
#include "support/platform.h"

namespace engine {
namespace audio_test {

// Appends its tone, so a second call on the same clip would leave it with two.
void Beep(SoundClip& clip, int maxVoices) {
    clip.maxVoices = maxVoices;
    clip.tones.push_back({Wave::Sine, 0.0f, 2.0f, 440.0f, 0.0f, 0.001f, 0.0f, 0.5f});
}

// The driver is chosen through the environment, so the scope must begin before Audio::Open. Each
// test declares it ahead of the World, which is therefore destroyed while the variable is still
// set.
class DriverScope {
public:
    explicit DriverScope(const char* driver) { setenv("SDL_AUDIODRIVER", driver, 1); }
    ~DriverScope() { unsetenv("SDL_AUDIODRIVER"); }
};

TEST(AudioDevice, PlaysWithinTheVoiceLimitLoopsTheMusicAndFadesToAPause) {
    DriverScope dummy("dummy");
    std::string why;
    if (!::test::HasSoundDevice(&why)) GTEST_SKIP() << "no dummy sound device here: " << why;
    World world;
    Audio& audio = world.facility<Audio>();
    audio.SetWaitForClips(true);
    SoundClip coin, tune;
    Beep(coin, 2);
    Beep(tune, 1);
    audio.Prepare(coin);
    audio.PlayMusic(tune);
    EXPECT_FALSE(audio.Ready(coin)) << "nothing is made before the device opens";
    audio.Open();
    ASSERT_TRUE(audio.open());
    EXPECT_EQ(audio.driver(), "dummy");
    EXPECT_TRUE(audio.musicPlaying()) << "the tune asked for starts when the device opens";

    EXPECT_TRUE(audio.Play(coin));
    EXPECT_TRUE(audio.Play(coin));
    EXPECT_FALSE(audio.Play(coin)) << "a third at once is dropped";
    EXPECT_EQ(audio.dropped(), 1u);
    ASSERT_EQ(audio.played().size(), 2u);

    audio.SetEffectsOn(false);
    EXPECT_FALSE(audio.Play(coin));
    audio.SetEffectsOn(true);
    EXPECT_TRUE(audio.Play(coin)) << "switching off stopped the two playing";

    audio.SetMusicOn(false);
    EXPECT_FALSE(audio.musicPlaying());
    audio.SetMusicOn(true);
    EXPECT_TRUE(audio.musicPlaying());

    // The fade reaches silence on the device's thread; then the voices pause.
    audio.FadeOut(0.0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    const std::uint64_t before = audio.mixedFrames();
    while (audio.mixedFrames() < before + 4096 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    audio.AfterUpdate(world);
    EXPECT_FALSE(audio.Play(coin)) << "paused, effects are dropped";
    audio.FadeIn(0.0);
    EXPECT_TRUE(audio.Play(coin));
    EXPECT_TRUE(audio.musicPlaying());
}

// Where no thread may be started (a browser's page), a clip is made on the caller's thread
// when it is first played or asked for, never dropped for not being made yet.
TEST(AudioDevice, WithoutSynthesisThreadsAClipIsMadeWhenFirstPlayed) {
    DriverScope dummy("dummy");
    std::string why;
    if (!::test::HasSoundDevice(&why)) GTEST_SKIP() << "no dummy sound device here: " << why;
    World world;
    Audio& audio = world.facility<Audio>();
    audio.SetSynthesisThreads(false);
    SoundClip coin, tune;
    Beep(coin, 1);
    Beep(tune, 1);
    audio.Prepare(coin);
    audio.PlayMusic(tune);
    audio.Open();
    ASSERT_TRUE(audio.open());
    EXPECT_TRUE(audio.musicPlaying()) << "the tune is made as it starts";
    EXPECT_TRUE(audio.Play(coin)) << "made at once when played, never dropped for it";
    EXPECT_TRUE(audio.Ready(coin));
    ASSERT_EQ(audio.played().size(), 1u);
    EXPECT_FALSE(audio.Play(coin)) << "its one voice is taken";
}

TEST(AudioDevice, WithoutADeviceEveryCallIsTakenAndNothingIsMade) {
    DriverScope none("no-such-driver");
    World world;
    Audio& audio = world.facility<Audio>();
    SoundClip coin;
    Beep(coin, 2);
    audio.Prepare(coin);
    audio.PlayMusic(coin);
    // A failed Open throws but leaves the object usable, and the calls after it must still return
    // normally.
    EXPECT_THROW(audio.Open(), AudioError);
    EXPECT_FALSE(audio.open());
    EXPECT_FALSE(audio.Ready(coin));
    EXPECT_FALSE(audio.Play(coin));
    EXPECT_FALSE(audio.musicPlaying());
    // No device thread exists to carry the fade to silence, so neither the fade nor AfterUpdate
    // may wait for it.
    audio.FadeOut(0.2);
    audio.AfterUpdate(world);
    audio.FadeIn(0.2);
    EXPECT_EQ(audio.mixedFrames(), 0u);
}

}  // namespace audio_test
}  // namespace engine

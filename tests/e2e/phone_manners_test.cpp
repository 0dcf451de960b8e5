// What a phone player expects of the game, through the real binary: sound that follows the
// game and stays off when switched off, settings kept across starts, a pause that stops
// everything and saves, the back key's panel, the battery saver's frame rate, and a safe
// area that keeps the buttons clear of a notch.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <future>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/storage/preferences.h"
#include "support/process.h"
#include "support/temp_dir.h"
#include "support/touches.h"

namespace phone_manners_test {

using Json = nlohmann::json;

Json Play(const test::TempDir& data, int frames, const std::string& input = "",
          std::vector<std::string> extra = {}) {
    std::vector<std::string> args{"--headless", "--frames",   std::to_string(frames),
                                  "--report",   "--data-dir", data.str()};
    if (!input.empty()) {
        args.push_back("--input");
        args.push_back(input);
    }
    args.insert(args.end(), extra.begin(), extra.end());
    auto r = test::RunHamlet(args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return Json::parse(r.out);
}

// The centre of a button of the phone's panels, from a report, as "X Y".
std::string CentreOf(const Json& report, const std::string& path) {
    const Json& rect = report["menuButtons"].at(path)["rect"];
    const int x = static_cast<int>(rect[0].get<double>() + rect[2].get<double>() / 2);
    const int y = static_cast<int>(rect[1].get<double>() + rect[3].get<double>() / 2);
    return std::to_string(x) + " " + std::to_string(y);
}

std::string Tap(int frame, const std::string& at) {
    return std::to_string(frame) + " down " + at + "\n" + std::to_string(frame + 2) + " up " + at +
           "\n";
}

void SetSettings(const test::TempDir& data, bool effects, bool music, bool saver = false) {
    auto store = engine::Preferences::Open(data.str());
    store->SetString("settings.soundEffects", effects ? "on" : "off");
    store->SetString("settings.music", music ? "on" : "off");
    store->SetString("settings.batterySaver", saver ? "on" : "off");
}

const char* kGear = "PhonePanels/SafeArea/GearButton";
const char* kResume = "PhonePanels/PanelArea/PausePanel/ResumeButton";
const char* kQuit = "PhonePanels/PanelArea/PausePanel/QuitButton";
const char* kSettings = "PhonePanels/PanelArea/SettingsPanel/";

// Onto the first wheat field ahead, a few swings, then down and left into the market.
const test::Touches kHarvestAndSell = test::Touches(10).HarvestTheFirstFieldAndSell(150, 120);

// --- Sound ---------------------------------------------------------------------------

// The samples SDL's disk driver wrote: 16-bit stereo at the report's sample rate.
std::vector<std::int16_t> ReadAudio(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
}

double Rms(const std::vector<std::int16_t>& s, std::size_t firstFrame, std::size_t frames) {
    double sum = 0.0;
    std::size_t n = 0;
    for (std::size_t i = firstFrame * 2; i < (firstFrame + frames) * 2 && i < s.size(); ++i, ++n)
        sum += double(s[i]) * s[i];
    return n ? std::sqrt(sum / n) : 0.0;
}

// The walk to the field and the market with the sound device writing into `audioFile`, in
// real time so that the mixer's output follows the game's frames.
Json PlayAloud(const test::TempDir& data, const std::string& audioFile) {
    const std::string input = kHarvestAndSell.Write(data, "walk.txt");
    auto r =
        test::RunProcess("/usr/bin/env", {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + audioFile,
                                          HAMLET_BINARY, "--headless", "--audio", "--fps", "60",
                                          "--frames", std::to_string(kHarvestAndSell.frame()),
                                          "--report", "--data-dir", data.str(), "--input", input});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return Json::parse(r.out);
}

TEST(PhoneSound, AHarvestAndASaleAreHeardAndNothingIsWithSoundOff) {
    // The same walk twice at once: with the effects on, and with the sound off. The music
    // is off in both, so what is heard is the effects.
    test::TempDir on, off;
    SetSettings(on, /*effects=*/true, /*music=*/false);
    SetSettings(off, /*effects=*/false, /*music=*/false);
    const std::string onFile = (on.path() / "audio.raw").string();
    const std::string offFile = (off.path() / "audio.raw").string();
    auto quietRun = std::async(std::launch::async, [&] { return PlayAloud(off, offFile); });
    Json heard = PlayAloud(on, onFile);
    Json quiet = quietRun.get();

    ASSERT_TRUE(heard["audio"].is_object()) << heard["log"].dump();
    EXPECT_EQ(heard["audio"]["driver"], "disk");
    EXPECT_GT(heard["sounds"]["harvest"].get<int>(), 0);
    EXPECT_EQ(heard["sounds"]["sale"], 1);
    const std::vector<std::int16_t> samples = ReadAudio(onFile);
    ASSERT_GT(samples.size(), 44100u * 2) << "the device ran for a while";
    bool harvest = false, sale = false;
    for (const Json& p : heard["audio"]["played"]) {
        const auto at = p["frame"].get<std::size_t>();
        const auto length = static_cast<std::size_t>(p["seconds"].get<double>() * 44100);
        // The effect starts within the next few buffers after the frame it was asked in.
        const double loud = Rms(samples, at, length + 4096);
        EXPECT_GT(loud, 200.0) << p.dump();
        harvest = harvest || p["clip"] == "sounds/Harvest";
        sale = sale || p["clip"] == "sounds/Sale";
    }
    EXPECT_TRUE(harvest && sale) << heard["audio"]["played"].dump();

    // With the sound off the game still harvests and sells; the device writes silence only.
    EXPECT_EQ(quiet["sounds"]["sale"], 1) << "the game still sold";
    EXPECT_TRUE(quiet["audio"]["played"].empty());
    const std::vector<std::int16_t> silence = ReadAudio(offFile);
    ASSERT_GT(silence.size(), 44100u * 2);
    EXPECT_EQ(Rms(silence, 0, silence.size() / 2), 0.0);
}

TEST(PhoneSound, HeadlessAndTheDummyDriverAreSilentAndWork) {
    test::TempDir data;
    Json headless = Play(data, 120);
    EXPECT_TRUE(headless["audio"].is_null()) << "headless never opens the sound device";
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Json dummy = Play(data, 120, "", {"--audio"});
    unsetenv("SDL_AUDIODRIVER");
    EXPECT_EQ(dummy["audio"]["driver"], "dummy");
    EXPECT_EQ(dummy["log"]["errors"], 0);
    EXPECT_EQ(dummy["frames"], 120);
}

TEST(PhoneSound, NoSoundDeviceIsOneLine) {
    // ALSA with a card that is not there: the sound library's search fails step by step.
    test::TempDir data;
    auto r = test::RunProcess("/usr/bin/env",
                              {"SDL_AUDIODRIVER=alsa", "ALSA_CARD=hamlet-has-no-such-card",
                               HAMLET_BINARY, "--headless", "--audio", "--frames", "5",
                               "--report", "--data-dir", data.str()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(Json::parse(r.out)["frames"], 5) << "the game plays on";
    EXPECT_EQ(r.err.find("ALSA lib"), std::string::npos) << r.err;
    const auto said = r.err.find("Playing without sound");
    ASSERT_NE(said, std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("Playing without sound", said + 1), std::string::npos) << r.err;
}

TEST(PhoneSound, ABurstOfCoinsIsThinnedOut) {
    test::TempDir data;
    Play(data, 2);  // a new game writes its first save; then it gets 40 coins
    {
        auto store = engine::Preferences::Open(data.str());
        Json save = Json::parse(store->GetString("saveKey"));
        for (auto& item : save["ResourceInventory"])
            if (item["Type"] == 4) item["Count"] = 40;
        store->SetString("saveKey", save.dump());
    }
    SetSettings(data, /*effects=*/true, /*music=*/false);
    // Left, then up onto the second tile of the first row: it takes a coin a frame.
    const std::string walk = "10 down 270 700\n11 move 70 700\n59 move 270 500\n323 up 270 500\n";
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Json paid = Play(data, 360, data.Write("walk.txt", walk).string(), {"--audio"});
    unsetenv("SDL_AUDIODRIVER");
    const int coins = paid["sounds"]["coin"];
    EXPECT_EQ(coins, 20) << "the tile's price, a coin a frame";
    int heard = 0;
    for (const Json& p : paid["audio"]["played"]) heard += p["clip"] == "sounds/Coin";
    EXPECT_GT(heard, 0);
    // 20 coins in a third of a second, at most one every 80 ms.
    EXPECT_LE(heard, 5) << paid["audio"]["played"].dump();
}

// --- Settings ----------------------------------------------------------------------------

TEST(PhoneSettings, ChoicesAreKeptAcrossARestartApartFromTheSave) {
    test::TempDir data;
    Json first = Play(data, 5);
    EXPECT_EQ(first["settings"], Json::parse(R"({"soundEffects": true, "music": true,
        "vibration": true, "batterySaver": false})"));
    EXPECT_FALSE(first["pause"]["settingsPanel"]);

    // Open the panel with the gear, switch the music off and the battery saver on, close.
    std::string script = Tap(10, CentreOf(first, kGear));
    Json open = Play(data, 20, data.Write("open.txt", script).string());
    ASSERT_TRUE(open["pause"]["settingsPanel"]) << open["menuButtons"].dump();
    EXPECT_TRUE(open["pause"]["paused"]) << "the game waits while the panel is open";
    script += Tap(20, CentreOf(open, std::string(kSettings) + "Music")) +
              Tap(30, CentreOf(open, std::string(kSettings) + "BatterySaver")) +
              Tap(40, CentreOf(open, std::string(kSettings) + "DoneButton"));
    Json changed = Play(data, 60, data.Write("change.txt", script).string());
    EXPECT_FALSE(changed["settings"]["music"]);
    EXPECT_TRUE(changed["settings"]["batterySaver"]);
    EXPECT_FALSE(changed["pause"]["settingsPanel"]);
    EXPECT_FALSE(changed["pause"]["paused"]) << "closing the panel goes on";
    EXPECT_EQ(changed["frameRate"]["cap"], 0) << "headless without --fps runs unpaced";

    // A new start reads them back; the game's record holds none of them.
    Json again = Play(data, 5);
    EXPECT_EQ(again["settings"], changed["settings"]);
    auto store = engine::Preferences::Open(data.str());
    EXPECT_EQ(store->GetString("settings.music"), "off");
    EXPECT_EQ(store->GetString("settings.batterySaver"), "on");
    EXPECT_EQ(store->GetString("settings.soundEffects"), "on");
    const std::string save = store->GetString("saveKey");
    EXPECT_EQ(save.find("music"), std::string::npos) << save;
    EXPECT_EQ(save.find("atterySaver"), std::string::npos) << save;
}

TEST(PhoneSettings, AnUnreadableValueKeepsItsDefaultWithAWarning) {
    test::TempDir data;
    {
        auto store = engine::Preferences::Open(data.str());
        store->SetString("settings.music", "loud");
        store->SetString("settings.vibration", "off");
    }
    Json report = Play(data, 5);
    EXPECT_TRUE(report["settings"]["music"]);
    EXPECT_FALSE(report["settings"]["vibration"]);
    EXPECT_EQ(report["log"]["warnings"], 1);
}

// --- Pause ---------------------------------------------------------------------------------

// Walking up from the start, with the focus lost (or the app sent to the background) at
// frame 100: nothing moves after it, however many frames follow.
TEST(PhonePause, LosingTheFocusStopsTheGameWhereItStood) {
    const std::string walk = "10 down 270 700\n11 move 270 500\n";
    test::TempDir base;
    Json until = Play(base, 99, base.Write("walk.txt", walk).string());
    for (const char* event : {"focus-lost", "minimised", "background"}) {
        test::TempDir data;
        const std::string script = walk + "100 " + std::string(event) + "\n";
        Json paused = Play(data, 400, data.Write("walk.txt", script).string());
        EXPECT_EQ(paused["frames"], 400) << event;
        EXPECT_TRUE(paused["pause"]["paused"]) << event;
        EXPECT_TRUE(paused["pause"]["pausePanel"]) << event;
        EXPECT_EQ(paused["pause"]["pauses"], 1) << event;
        EXPECT_DOUBLE_EQ(paused["simulatedSeconds"].get<double>(),
                         until["simulatedSeconds"].get<double>())
            << event;
        EXPECT_EQ(paused["player"]["position"], until["player"]["position"]) << event;
        EXPECT_EQ(paused["squad"], until["squad"]) << event;
    }
}

TEST(PhonePause, PausingWritesTheSave) {
    test::TempDir data;
    Play(data, 2);  // a new game and its first save
    // Paced, so the run is still on its way when the save is taken away; it pauses at
    // frame 180 (three seconds in) and then waits.
    const std::string input = data.Write("pause.txt", "180 focus-lost\n").string();
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        execl(HAMLET_BINARY, HAMLET_BINARY, "--headless", "--fps", "60", "--data-dir",
              data.str().c_str(), "--input", input.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    auto store = engine::Preferences::Open(data.str());
    // Once the game has started (and saved on its own), the save goes.
    for (int i = 0; i < 100 && !store->HasKey("saveKey"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    store->DeleteKey("saveKey");
    ASSERT_FALSE(store->HasKey("saveKey"));
    bool saved = false;
    for (int i = 0; i < 800 && !saved; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        saved = store->HasKey("saveKey");
    }
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(saved) << "the pause wrote the record again";
    EXPECT_TRUE(Json::parse(store->GetString("saveKey")).is_object());
}

TEST(PhonePause, TheBackKeyOpensThePanelAndResumeGoesOn) {
    test::TempDir data;
    Json open = Play(data, 30, data.Write("back.txt", "20 back\n").string());
    EXPECT_TRUE(open["pause"]["pausePanel"]);
    EXPECT_TRUE(open["pause"]["paused"]);
    ASSERT_TRUE(open["menuButtons"].contains(kResume)) << open["menuButtons"].dump();
    EXPECT_EQ(open["menuButtons"][kResume]["text"], "RESUME");
    EXPECT_EQ(open["menuButtons"][kQuit]["text"], "QUIT");
    const double stopped = open["simulatedSeconds"];

    // Resume by the button: the game goes on from where it stood.
    Json resumed =
        Play(data, 100,
             data.Write("resume.txt", "20 back\n" + Tap(40, CentreOf(open, kResume))).string());
    EXPECT_FALSE(resumed["pause"]["paused"]);
    EXPECT_FALSE(resumed["pause"]["pausePanel"]);
    EXPECT_NEAR(resumed["simulatedSeconds"].get<double>(), stopped + (100 - 42) / 60.0, 1e-6);

    // The back key again closes the panel, as on a phone.
    Json twice = Play(data, 60, data.Write("twice.txt", "20 back\n30 back\n").string());
    EXPECT_FALSE(twice["pause"]["paused"]);
    EXPECT_EQ(twice["pause"]["pauses"], 1);

    // The back key closes an open settings panel first.
    Json settings = Play(
        data, 60, data.Write("gear.txt", Tap(10, CentreOf(open, kGear)) + "30 back\n").string());
    EXPECT_FALSE(settings["pause"]["settingsPanel"]);
    EXPECT_FALSE(settings["pause"]["pausePanel"]);
    EXPECT_FALSE(settings["pause"]["paused"]);
}

TEST(PhonePause, QuitSavesAndEnds) {
    test::TempDir data;
    Json open = Play(data, 30, data.Write("back.txt", "20 back\n").string());
    {
        auto store = engine::Preferences::Open(data.str());
        store->DeleteKey("saveKey");
    }
    Json quit = Play(data, 600,
                     data.Write("quit.txt", "20 back\n" + Tap(40, CentreOf(open, kQuit))).string());
    EXPECT_EQ(quit["frames"], 42) << "the run ended at the tap";
    EXPECT_GE(quit["pause"]["saves"].get<int>(), 2) << "the pause and the quit";
    auto store = engine::Preferences::Open(data.str());
    EXPECT_TRUE(store->HasKey("saveKey"));
}

// --- Frame rate and screen ----------------------------------------------------------------

// A window on SDL's offscreen driver (no display needed) measures real frames.
Json PlayInAWindow(const test::TempDir& data, int frames) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("ASAN_OPTIONS", "detect_leaks=0", 1);  // Mesa's driver leaks a little at exit
    auto r =
        test::RunHamlet({"--frames", std::to_string(frames), "--report", "--data-dir", data.str()});
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("SDL_AUDIODRIVER");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return Json::parse(r.out);
}

TEST(PhoneFrameRate, TheBatterySaverRunsAtThirtyFramesASecond) {
    test::TempDir data;
    SetSettings(data, true, true, /*saver=*/true);
    Json saver = PlayInAWindow(data, 120);
    EXPECT_EQ(saver["frameRate"]["cap"], 30);
    // How long the frames took and slept depends on how busy the machine is: the pacer's
    // own decision (when the next frame is due) is tested on its own, without a clock.
    EXPECT_EQ(saver["frames"], 120);

    test::TempDir normal;
    Json full = PlayInAWindow(normal, 60);
    EXPECT_EQ(full["frameRate"]["cap"], 60);
}

TEST(PhoneScreen, ASafeAreaKeepsTheButtonsClearOfTheNotch) {
    test::TempDir data;
    Json plain = Play(data, 5);
    // A notch of 120 pixels at the top, rounded corners of 40 at the bottom.
    Json notched = Play(data, 5, "", {"--safe-area", "0,120,0,40"});
    const auto& before = plain["menuButtons"][kGear]["rect"];
    const auto& after = notched["menuButtons"][kGear]["rect"];
    EXPECT_EQ(after[1].get<double>(), before[1].get<double>() + 120);
    for (auto& [path, button] : notched["menuButtons"].items()) {
        const auto& r = button["rect"];
        EXPECT_GE(r[1].get<double>(), 120.0) << path;
        EXPECT_LE(r[1].get<double>() + r[3].get<double>(), 960.0 - 40) << path;
    }
    // The pause panel's buttons too.
    Json open =
        Play(data, 30, data.Write("back.txt", "20 back\n").string(), {"--safe-area", "0,120,0,40"});
    for (auto& [path, button] : open["menuButtons"].items())
        EXPECT_GE(button["rect"][1].get<double>(), 120.0) << path;
}

// On a narrow phone the gear would stand over a house panel's close button: it goes while a
// house's panel is open, and comes back when the player walks out.
TEST(PhoneScreen, TheGearGoesWhileAHousePanelIsOpen) {
    test::TempDir data;
    // Down and to the right into the farmer house, and a second later out the way he came.
    const std::string intoTheHouse =
        "10 down 270 700\n11 move 300 716\n12 move 330 732\n102 up 330 732\n";
    Json inside = Play(data, 130, data.Write("in.txt", intoTheHouse).string());
    ASSERT_NE(std::find(inside["panels"].begin(), inside["panels"].end(), "UpgradePanel"),
              inside["panels"].end())
        << inside["panels"];
    EXPECT_FALSE(inside["menuButtons"].contains(kGear)) << inside["menuButtons"];
    EXPECT_FALSE(inside["buttons"].contains(kGear));

    Json outside = Play(data, 220,
                        data.Write("out.txt", intoTheHouse +
                                                  "130 down 270 700\n131 move 240 684\n"
                                                  "132 move 210 668\n190 up 210 668\n")
                            .string());
    EXPECT_EQ(std::find(outside["panels"].begin(), outside["panels"].end(), "UpgradePanel"),
              outside["panels"].end())
        << outside["panels"];
    EXPECT_TRUE(outside["menuButtons"].contains(kGear)) << outside["menuButtons"];
    // Nor does the panel's close button lie where the gear or NEXT stand.
    const Json& close = inside["buttons"]["UI/GameScreen/Panel/UpgradePanel/ExitButton"]["rect"];
    ASSERT_TRUE(close.is_array()) << inside["buttons"];
    for (const Json* other : {&outside["menuButtons"][kGear]["rect"],
                              &inside["buttons"]["UI/GameScreen/Panel/RestartButton"]["rect"]}) {
        const Json& r = *other;
        ASSERT_TRUE(r.is_array());
        const bool apart = close[0].get<float>() + close[2].get<float>() <= r[0].get<float>() ||
                           r[0].get<float>() + r[2].get<float>() <= close[0].get<float>() ||
                           close[1].get<float>() + close[3].get<float>() <= r[1].get<float>() ||
                           r[1].get<float>() + r[3].get<float>() <= close[1].get<float>();
        EXPECT_TRUE(apart) << close << " and " << r;
    }
}

// Asked for a window where there is no display, the game says so at once, and how to run
// without one, instead of drawing off screen where nobody sees it.
TEST(PhoneFlags, NoDisplayIsSaidAtOnce) {
    test::TempDir data;
    const auto r = test::RunProcess(
        "/usr/bin/env", {"-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u", "SDL_VIDEODRIVER",
                         HAMLET_BINARY, "--frames", "600", "--data-dir", data.str()});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("no display"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("--headless"), std::string::npos) << r.err;
}

TEST(PhoneFlags, BadValuesAreRefusedWithTheFlagNamed) {
    const std::vector<std::vector<std::string>> cases = {
        {"--safe-area", "0,120,0"},
        {"--safe-area", "0,-1,0,0"},
        {"--safe-area", "a,b,c,d"},
        {"--gl", "vulkan"},
        {"--fps", "0"},
        {"--fps", "2000"},
        {"--fps", "fast"},
        {"--gl"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args{"--headless", "--frames", "1"};
        args.insert(args.end(), c.begin(), c.end());
        auto r = test::RunHamlet(args);
        EXPECT_EQ(r.exitCode, 2) << c[0];
        EXPECT_NE(r.err.find(c[0]), std::string::npos) << r.err;
    }
}

}  // namespace phone_manners_test

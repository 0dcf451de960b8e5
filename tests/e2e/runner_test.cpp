// The hamlet binary run as a player's machine or CI runs it: headless, a fresh data folder.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/storage/preferences.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace runner_test {

namespace fs = std::filesystem;

TEST(Runner, AHeadlessRunReportsItsFramesWithoutSteadyAllocations) {
    test::TempDir data;
    auto r = test::RunHamlet({"--headless", "--frames", "120", "--report", "--scene", "scenes/Tiny",
                              "--data-dir", data.str()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto report = nlohmann::json::parse(r.out);
    EXPECT_EQ(report["frames"], 120);
    EXPECT_DOUBLE_EQ(report["simulatedSeconds"].get<double>(), 2.0);
    EXPECT_EQ(report["allocationsPerFrame"]["max"], 0);
    EXPECT_EQ(report["log"]["errors"], 0);
    for (const char* key : {"median", "mean", "p99", "max"})
        EXPECT_TRUE(report["frameMs"].contains(key));
    EXPECT_TRUE(fs::exists(data.path() / "prefs.sqlite3")) << "the save lives in the data folder";
}

// The frame figures are over the steady frames only: those that end after --steady-after
// (frame N ends at N/60 s), so the first frame, the scene's start and its navigation bake,
// counts only when asked for from 0 on.
TEST(Runner, TheFrameFiguresLeaveOutTheFramesBeforeSteadyAfter) {
    struct Case {
        const char* frames;
        const char* steadyAfter;
        int steadyFrames;
    };
    for (const Case& c : {Case{"120", "1", 60}, Case{"30", "1", 0}, Case{"40", "0", 40}}) {
        test::TempDir data;
        auto r = test::RunHamlet({"--headless", "--frames", c.frames, "--steady-after",
                                  c.steadyAfter, "--report", "--data-dir", data.str()});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const auto figures = nlohmann::json::parse(r.out)["frameMs"];
        const std::string what = std::string("--frames ") + c.frames + " --steady-after " +
                                 c.steadyAfter;
        EXPECT_EQ(figures["frames"], c.steadyFrames) << what;
        if (c.steadyFrames == 0) {
            EXPECT_EQ(figures["max"], 0.0) << what << ": no frame is steady";
        } else {
            EXPECT_GT(figures["max"].get<double>(), 0.0) << what;
        }
    }
}

// The simulation's figure is the steady frames less their drawing, so that a run drawing
// some of its frames compares with a headless one: headless it is the whole frame, and a
// drawn run's picture (drawn, shown, a screenshot written) stays out of it.
TEST(Runner, TheSimulationFigureLeavesOutTheDrawing) {
    setenv("ASAN_OPTIONS", "detect_leaks=0", 1);  // Mesa's driver leaks a little at exit
    for (const bool drawn : {false, true}) {
        test::TempDir data;
        std::vector<std::string> args = {"--frames", "90", "--report", "--data-dir", data.str()};
        if (drawn) {
            args.insert(args.end(), {"--screenshot", (data.path() / "frame.png").string()});
        } else {
            args.push_back("--headless");
        }
        auto r = test::RunHamlet(args);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const auto figures = nlohmann::json::parse(r.out)["frameMs"];
        SCOPED_TRACE(figures.dump());
        ASSERT_TRUE(figures.contains("simulation"));
        const double frame = figures["mean"], simulation = figures["simulation"]["mean"];
        EXPECT_NEAR(figures["simulation"]["sum"].get<double>(),
                    simulation * figures["frames"].get<double>(), 1e-6);
        EXPECT_GT(simulation, 0.0);
        if (drawn) {
            EXPECT_LT(simulation, frame) << "the drawing is left out";
        } else {
            EXPECT_NEAR(simulation, frame, 1e-9) << "headless, nothing is drawn";
        }
    }
}

// A run that ends at its first frame never opens the sound device: nothing would be heard,
// and closing it waits for its thread to play out a buffer. A longer run opens it after
// the first frame.
TEST(Runner, ARunOfOneFrameEndsWithoutOpeningTheSoundDevice) {
    for (const auto& [frames, opens] : {std::pair{"1", false}, std::pair{"2", true}}) {
        test::TempDir data;
        auto r = test::RunProcess("/usr/bin/env",
                                  {"SDL_AUDIODRIVER=dummy", HAMLET_BINARY, "--headless", "--audio",
                                   "--frames", frames, "--report", "--data-dir", data.str()});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const auto audio = nlohmann::json::parse(r.out)["audio"];
        EXPECT_EQ(audio.is_object(), opens) << "--frames " << frames << ": " << audio.dump();
    }
}

// SDL, and through it the windowing, sound and GL libraries, are loaded only by a run that
// opens a window or the sound: a headless run maps none of them (the dynamic loader's own
// account of the files it loads says which were).
TEST(Runner, OnlyARunWithAWindowOrSoundLoadsSdl) {
    setenv("ASAN_OPTIONS", "detect_leaks=0", 1);  // Mesa's driver leaks a little at exit
    struct Case {
        std::vector<std::string> args;
        bool loadsSdl;
        bool loadsGl;
    };
    const std::vector<Case> cases = {
        {{"--headless", "--frames", "2"}, false, false},
        {{"--headless", "--audio", "--frames", "2"}, true, false},
        {{"--frames", "1", "--screenshot", "frame.png"}, true, true},
    };
    for (const Case& c : cases) {
        test::TempDir data;
        std::vector<std::string> args = {"LD_DEBUG=files", "SDL_AUDIODRIVER=dummy", HAMLET_BINARY,
                                         "--data-dir", data.str()};
        for (const std::string& a : c.args)
            args.push_back(a == "frame.png" ? (data.path() / a).string() : a);
        auto r = test::RunProcess("/usr/bin/env", args);
        std::string what;
        for (const std::string& a : c.args) what += a + " ";
        ASSERT_EQ(r.exitCode, 0) << what << r.err.substr(r.err.size() - std::min<std::size_t>(
                                                              r.err.size(), 2000));
        EXPECT_EQ(r.err.find("file=libSDL2") != std::string::npos, c.loadsSdl) << what;
        EXPECT_EQ(r.err.find("file=libGL") != std::string::npos ||
                      r.err.find("file=libOpenGL") != std::string::npos ||
                      r.err.find("file=libEGL") != std::string::npos,
                  c.loadsGl)
            << what;
    }
}

// A run that draws ends at once after its last frame, without letting go of the window and
// the driver one by one; its save is in the store by then, and its recording complete.
TEST(Runner, ADrawnRunHasCommittedItsSaveWhenItEnds) {
    setenv("ASAN_OPTIONS", "detect_leaks=0", 1);  // Mesa's driver leaks a little at exit
    for (const char* frames : {"1", "3"}) {
        test::TempDir data;
        const std::string record = (data.path() / "input.txt").string();
        auto r = test::RunHamlet({"--frames", frames, "--data-dir", data.str(), "--record", record,
                                  "--screenshot", (data.path() / "frame.png").string()});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        auto store = engine::Preferences::Open(data.str());
        ASSERT_TRUE(store->HasKey("saveKey")) << "--frames " << frames;
        EXPECT_TRUE(nlohmann::json::parse(store->GetString("saveKey")).contains("Level"));
        std::ifstream recorded(record);
        std::string all((std::istreambuf_iterator<char>(recorded)), {});
        EXPECT_FALSE(all.empty()) << "--frames " << frames << ": the recording was written out";
    }
}

// A run that draws tells where its start went, phase by phase, and what the process held
// after each phase: the figures the start-up and memory budgets are read from.
TEST(Runner, ADrawnRunReportsItsStartPhasesAndItsMemory) {
    test::TempDir data;
    // The last argument replaces any value already set, and the variable stays set in this process
    // after the test ends.
    setenv("ASAN_OPTIONS", "detect_leaks=0", 1);  // Mesa's driver leaks a little at exit
    auto r = test::RunHamlet({"--frames", "3", "--report", "--data-dir", data.str(), "--screenshot",
                              (data.path() / "frame.png").string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto report = nlohmann::json::parse(r.out);
    const auto& startup = report["startup"];
    const auto& memory = report["memory"];
    for (const char* phase :
         {"setup", "window", "store", "scene", "firstUpdate", "font", "renderer", "firstFrame"}) {
        SCOPED_TRACE(phase);
        // The report is const here, and indexing a const JSON object with a missing key is
        // undefined, so the key has to be asserted before it is read. The memory lookup below
        // follows the same order.
        ASSERT_TRUE(startup.contains(phase)) << startup.dump();
        // A very short phase may measure as zero time, while a running process holds some memory
        // at every phase, hence the strict comparison there.
        EXPECT_GE(startup[phase].get<double>(), 0.0);
        ASSERT_TRUE(memory["startupMiB"].contains(phase)) << memory.dump();
        EXPECT_GT(memory["startupMiB"][phase].get<double>(), 0.0);
    }
    // The peak is the most the process held, at least what it holds at the end.
    EXPECT_GE(memory["peakMiB"].get<double>() + 0.01, memory["residentMiB"].get<double>());
    // The world's own picture and depth: 540 x 960 at 8 bytes, with the shadow map and more.
    EXPECT_GT(memory["texturesMiB"].get<double>(), 540.0 * 960.0 * 8.0 / (1024.0 * 1024.0));
}

TEST(Runner, ABadCommandLinePrintsUsageAndExitsTwo) {
    // Only the first entry spells out its type: the list's element type is deduced from it, and
    // the bare braces after it convert to that type. The cases are an unknown flag, a count that
    // is not a number, a negative seed, a word outside the accepted ones and a flag without its
    // value.
    for (std::vector<std::string> args : {std::vector<std::string>{"--bogus"},
                                          {"--headless", "--frames", "ten"},
                                          {"--headless", "--seed", "-3"},
                                          {"--smooth-edges", "sometimes"},
                                          {"--frames"}}) {
        auto r = test::RunHamlet(args);
        EXPECT_EQ(r.exitCode, 2) << args[0];
        EXPECT_NE(r.err.find("usage: hamlet"), std::string::npos);
    }
}

TEST(Runner, AnUnwritableDataFolderIsAClearErrorNotACrash) {
    test::TempDir data;
    auto file = data.Write("plain-file", "not a folder");
    // No folder can be made beneath a regular file, whatever rights the user has, so this fails
    // even when the tests run as root, where permission bits would not stop the write.
    auto r = test::RunHamlet({"--headless", "--frames", "1", "--scene", "scenes/Tiny", "--data-dir",
                              (file / "sub").string()});
    // Exit code 1 marks a run that failed after its arguments were accepted; 2 is kept for bad
    // arguments.
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find((file / "sub").string()), std::string::npos) << r.err;
}

// In a window the store opens on the loading thread and the font is made on a thread of its
// own, both while the window opens; either failing still ends the run with the file's name,
// and nothing is drawn.
// A font that cannot be read ends a drawn run with its name; a store that cannot be used
// (a folder where it goes) does not: the run draws, keeping its progress in memory, and
// names the store.
TEST(Runner, AFontThatCannotOpenEndsADrawnRunAndAStoreThatCannotIsNamedAndPlayed) {
    setenv("ASAN_OPTIONS", "detect_leaks=0", 1);  // Mesa's driver leaks a little at exit
    for (const bool badFont : {false, true}) {
        SCOPED_TRACE(badFont ? "a font that is not one" : "a folder where the store goes");
        test::TempDir data, content;
        std::vector<std::string> args = {"--frames", "3", "--data-dir", data.str()};
        fs::path named;
        if (badFont) {
            fs::copy(HAMLET_CONTENT_DIR, content.path(), fs::copy_options::recursive);
            named = content.Write("fonts/DejaVuSans.ttf", "not a font at all");
            args.insert(args.end(), {"--content", content.str()});
        } else {
            named = data.path() / "prefs.sqlite3";
            fs::create_directory(named);
        }
        const fs::path frame = data.path() / "frame.png";
        args.insert(args.end(), {"--screenshot", frame.string()});
        auto r = test::RunHamlet(args);
        EXPECT_EQ(r.exitCode, badFont ? 1 : 0) << r.err;
        EXPECT_NE(r.err.find(named.string()), std::string::npos) << r.err;
        EXPECT_EQ(fs::exists(frame), !badFont);
    }
}

TEST(Runner, CheckContentPassesTheShippedContentAndNamesABadField) {
    auto ok = test::RunHamlet({"--check-content"});
    EXPECT_EQ(ok.exitCode, 0) << ok.err;

    test::TempDir copy;
    fs::copy(HAMLET_CONTENT_DIR, copy.path(), fs::copy_options::recursive);
    // The misspelt key is deliberate. The message must give the file, the path from parent to
    // child and the key itself, so that an author can find the mistake.
    copy.Write("templates/Broken.json",
               R"({"name": "Broken", "children": [{"name": "Inner", "positon": [0, 0, 0]}]})");
    auto bad = test::RunHamlet({"--check-content", "--content", copy.str()});
    EXPECT_NE(bad.exitCode, 0);
    EXPECT_NE(bad.err.find("Broken.json"), std::string::npos) << bad.err;
    EXPECT_NE(bad.err.find("\"Broken/Inner\""), std::string::npos) << bad.err;
    EXPECT_NE(bad.err.find("\"positon\""), std::string::npos) << bad.err;
}

TEST(Runner, TheSameSeedRepeatsTheRun) {
    // Two folders, because the second run would otherwise start from the save left by the first.
    test::TempDir a, b;
    auto one = test::RunHamlet({"--headless", "--frames", "30", "--report", "--seed", "5",
                                "--scene", "scenes/Tiny", "--data-dir", a.str()});
    auto two = test::RunHamlet({"--headless", "--frames", "30", "--report", "--seed", "5",
                                "--scene", "scenes/Tiny", "--data-dir", b.str()});
    ASSERT_EQ(one.exitCode, 0);
    auto ra = nlohmann::json::parse(one.out), rb = nlohmann::json::parse(two.out);
    // These sections are measured from the real process and differ between equal runs; everything
    // left in the report must match exactly.
    for (auto* r : {&ra, &rb})
        for (const char* measured : {"frameMs", "startup", "memory"}) r->erase(measured);
    EXPECT_EQ(ra, rb);
}

}  // namespace runner_test

namespace runner_test {

TEST(Runner, ARecordedRunReplaysToTheSameGame) {
    test::TempDir dir;
    // Each line gives a frame, an action and a point. The finger is down from frame 10 to frame
    // 70, which is 60 frames or one second, and moves from y 700 to y 500, up the screen.
    const auto script = dir.Write("touches.txt",
                                  "# walk up the screen for a second\n"
                                  "10 down 270 700\n11 move 270 500\n70 up 270 500\n");
    const std::string recorded = (dir.path() / "recorded.txt").string();
    test::TempDir first, second;
    auto a = test::RunHamlet({"--headless", "--frames", "120", "--report", "--data-dir",
                              first.str(), "--input", script.string(), "--record", recorded});
    ASSERT_EQ(a.exitCode, 0) << a.err;
    // The second run is fed the recording, not the script, so a touch lost or shifted in recording
    // would show as a different report.
    auto b = test::RunHamlet({"--headless", "--frames", "120", "--report", "--data-dir",
                              second.str(), "--input", recorded});
    ASSERT_EQ(b.exitCode, 0) << b.err;
    auto ra = nlohmann::json::parse(a.out), rb = nlohmann::json::parse(b.out);
    // Without this check, two runs that both ignored their touches would compare equal and pass.
    EXPECT_GT(ra["player"]["position"][2].get<double>(), 1.0) << "the touches walked the player";
    for (auto* r : {&ra, &rb})
        for (const char* measured : {"frameMs", "startup", "memory"}) r->erase(measured);
    EXPECT_EQ(ra, rb) << "the recording holds the same touches";
}

TEST(Runner, AnInputScriptWithABadLineIsRefusedNamingTheLine) {
    test::TempDir dir;
    const auto script = dir.Write("bad.txt", "10 down 270 700\n11 sideways 1 2\n");
    auto r = test::RunHamlet(
        {"--headless", "--frames", "5", "--data-dir", dir.str(), "--input", script.string()});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("bad.txt:2"), std::string::npos) << r.err;
}

}  // namespace runner_test

#pragma once
// The command line of hamlet.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
    bool headless = false;
    std::optional<std::uint64_t> frames;  // stop after this many frames
    // --kill-at-frame N: the process kills itself (SIGKILL) before frame N, as a crash would
    std::optional<std::uint64_t> killAtFrame;
    std::uint64_t seed = 0;
    bool seedGiven = false;
    std::string dataDir;     // empty: the user's data folder
    std::string scene;       // empty: the build list's first scene
    std::string contentDir;  // empty: the content folder the build was made from
    int windowWidth = 540;   // [points] --window WxH
    int windowHeight = 960;
    std::string inputFile;   // --input: replay this pointer script
    std::string recordFile;  // --record: write the pointer input to this script
    std::string screenshot;  // --screenshot: write the last frame (--frames N) as a PNG
    bool es = false;         // --gl es: an OpenGL ES 3.0 context, as on phones
    bool smoothEdges = true; // --smooth-edges off: draw the world's edges unsmoothed
    std::optional<int> fps;  // --fps N: the frame-rate cap (windowed default 60)
    bool audio = false;      // --audio: open the sound device even when headless
    // --safe-area L,T,R,B: the screen's insets [px] kept clear of notches and corners
    std::optional<std::array<int, 4>> safeArea;
    bool report = false;
    bool debugPanel = false;   // --debug-panel: show the testers' panel (always on in debug builds)
    double steadyAfter = 1.0;  // [s] --steady-after: frames after this count as steady
    bool checkContent = false;
    bool autoplay = false;                    // --autoplay: the bot plays
    bool autoplayTrace = false;               // --autoplay-trace: what it does, every second
    std::optional<std::uint64_t> untilLevel;  // --until-level N: stop once Level reaches N
    std::optional<double> monkey;  // --monkey SECONDS: random touches, invariants every frame
    bool help = false;
};

struct ParseResult {
    Options options;
    std::string error;  // non-empty when the command line is wrong
};

ParseResult ParseOptions(const std::vector<std::string>& args);
const char* Usage();

}  // namespace app

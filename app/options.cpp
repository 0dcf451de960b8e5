/*
 * Turns the command line into an Options value or an error message, and holds the help text.
 * ParseOptions walks the arguments once, from left to right. Small lambdas take an option's value,
 * check it and put any complaint in the result's error, and the first bad argument ends the walk.
 * Rules about pairs of options are checked after the walk, so the order of options doesn't matter
 * there. An empty error means success. On failure the options may be half filled, and main prints
 * the error and exits without using them.
 */
#include "app/options.h"

#include <charconv>

namespace app {
namespace {

// Accepts plain decimal digits filling the whole text: from_chars takes no sign or leading space
// for an unsigned type, and a number too large for 64 bits is an error. On failure `out` may still
// have changed: "12x" leaves 12 there and returns false.
bool ParseUnsigned(const std::string& text, std::uint64_t& out) {
    if (text.empty()) return false;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && ptr == text.data() + text.size();
}

}  // namespace

// The text is a literal, so the pointer stays valid for the whole process. Nothing ties it to the
// parser below: a new option has to be added in both places.
const char* Usage() {
    return "usage: hamlet [options]\n"
           "  --headless          run without a window (a virtual 540 x 960 screen)\n"
           "  --frames N          stop after N frames\n"
           "  --kill-at-frame N   end the process with SIGKILL before frame N, as a crash\n"
           "                      would (crash tests: nothing is closed or written)\n"
           "  --seed S            seed the random generator\n"
           "  --data-dir D        keep the save in D (default: $XDG_DATA_HOME/hamlet)\n"
           "  --scene PATH        run the scene content/PATH.json instead of the first one\n"
           "  --content DIR       read content from DIR\n"
           "  --window WxH        window size in points (default 540x960)\n"
           "  --input FILE        replay pointer input from FILE (FRAME down|move|up X Y)\n"
           "  --record FILE       record the pointer input to FILE\n"
           "  --screenshot FILE   write frame N (--frames N) as a PNG and exit\n"
           "  --gl core|es        the OpenGL context: desktop 3.3 core (default) or ES 3.0\n"
           "  --smooth-edges on|off  smooth the edges of the world's shapes (default on)\n"
           "  --fps N             cap the frame rate (default 60, 30 in battery saver);\n"
           "                      headless, it also runs in real time at N frames a second\n"
           "  --audio             open the sound device even when --headless\n"
           "  --safe-area L,T,R,B keep the interface clear of these screen edges [px]\n"
           "  --report            print a JSON summary of the run when it ends\n"
           "  --debug-panel       show the testers' panel (add coins, reset, next level)\n"
           "  --steady-after S    count frame figures from S simulated seconds on (default 1)\n"
           "  --autoplay          the bot plays: follows the arrows, then plays on its own\n"
           "  --autoplay-trace    --autoplay, and what the bot does every second on stderr\n"
           "  --monkey SECONDS    random touches for SECONDS of game time, the game's\n"
           "                      invariants checked every frame (exit 3 when one breaks)\n"
           "  --until-level N     stop as soon as the level counter reaches N (0 is the first)\n"
           "  --check-content     load every content file, report every error, exit\n"
           "  --help              show this text\n";
}

ParseResult ParseOptions(const std::vector<std::string>& args) {
    ParseResult r;
    Options& o = r.options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument whatever it looks like, so "--scene --headless" names a scene
        // "--headless". Advancing `i` keeps the loop from reading the value as an option, while
        // `a` still refers to the option's own name for the messages.
        auto value = [&](std::string& out) -> bool {
            if (i + 1 >= args.size()) {
                r.error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        // A value that is one of two words; `out` tells whether it was `yes`.
        auto either = [&](const char* yes, const char* no, bool& out) -> bool {
            std::string text;
            if (!value(text)) return false;
            // The match is exact and case-sensitive, and `out` keeps its earlier value when the
            // word is neither.
            if (text != yes && text != no) {
                r.error = a + " takes " + yes + " or " + no + ", not \"" + text + "\"";
                return false;
            }
            out = text == yes;
            return true;
        };
        auto number = [&](std::uint64_t& out) -> bool {
            std::string text;
            if (!value(text)) return false;
            if (!ParseUnsigned(text, out)) {
                r.error = a + " takes a whole number, not \"" + text + "\"";
                return false;
            }
            return true;
        };
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--frames") {
            std::uint64_t n = 0;
            if (!number(n)) return r;
            // Stored even when 0, which is a limit of no frames; an option left out means no
            // limit.
            o.frames = n;
        } else if (a == "--kill-at-frame") {
            std::uint64_t n = 0;
            if (!number(n)) return r;
            o.killAtFrame = n;
        } else if (a == "--seed") {
            if (!number(o.seed)) return r;
            o.seedGiven = true;
        } else if (a == "--data-dir") {
            if (!value(o.dataDir)) return r;
            // main reads an empty folder name as "use the default", so an empty argument, such as
            // an unset shell variable, would quietly play on the default save.
            if (o.dataDir.empty()) {
                r.error = "--data-dir needs a folder, not an empty name";
                return r;
            }
        } else if (a == "--scene") {
            if (!value(o.scene)) return r;
        } else if (a == "--content") {
            if (!value(o.contentDir)) return r;
        } else if (a == "--window") {
            std::string text;
            if (!value(text)) return r;
            const std::size_t x = text.find('x');
            std::uint64_t w = 0, h = 0;
            // "540x960" splits at index 3 into 540 and 960. A second 'x' stays in the height and
            // fails there, as "960x2" is no number. The upper limit is tested before the casts, so
            // both sizes fit an int.
            if (x == std::string::npos || !ParseUnsigned(text.substr(0, x), w) ||
                !ParseUnsigned(text.substr(x + 1), h) || w == 0 || h == 0 || w > 16384 ||
                h > 16384) {
                r.error = "--window takes WIDTHxHEIGHT (for example 540x960), not \"" + text + "\"";
                return r;
            }
            o.windowWidth = static_cast<int>(w);
            o.windowHeight = static_cast<int>(h);
        } else if (a == "--input") {
            if (!value(o.inputFile)) return r;
            // An empty name would look to main like no script at all, and the run would go on
            // without the replay.
            if (o.inputFile.empty()) {
                r.error = "--input needs a file, not an empty name";
                return r;
            }
        } else if (a == "--record") {
            if (!value(o.recordFile)) return r;
        } else if (a == "--screenshot") {
            if (!value(o.screenshot)) return r;
        } else if (a == "--smooth-edges") {
            if (!either("on", "off", o.smoothEdges)) return r;
        } else if (a == "--gl") {
            bool core = true;
            if (!either("core", "es", core)) return r;
            // The option is stored as "is it ES", the opposite of what the lambda reports for its
            // first word.
            o.es = !core;
        } else if (a == "--fps") {
            std::uint64_t n = 0;
            if (!number(n)) return r;
            // Zero must not pass: main divides by this number for the headless step, and hands 0
            // to the pacer to mean no cap.
            if (n == 0 || n > 1000) {
                r.error = "--fps takes 1 to 1000 frames a second, not " + std::to_string(n);
                return r;
            }
            o.fps = static_cast<int>(n);
        } else if (a == "--audio") {
            o.audio = true;
        } else if (a == "--safe-area") {
            std::string text;
            if (!value(text)) return r;
            std::array<int, 4> insets{};
            std::size_t at = 0;
            bool ok = true;
            for (int i = 0; i < 4 && ok; ++i) {
                // The first three numbers end at a comma and the fourth at the end of the text.
                // "0,90,0,40" gives pieces starting at 0, 2, 5 and 7; a fifth number would leave
                // "40,5" as the last piece, which fails. With a comma missing, the test below
                // stops before substr is called.
                const std::size_t comma = i < 3 ? text.find(',', at) : text.size();
                std::uint64_t n = 0;
                ok = comma != std::string::npos && ParseUnsigned(text.substr(at, comma - at), n) &&
                     n <= 16384;
                insets[static_cast<std::size_t>(i)] = static_cast<int>(n);
                at = comma + 1;
            }
            if (!ok) {
                r.error =
                    "--safe-area takes four insets LEFT,TOP,RIGHT,BOTTOM in pixels (for "
                    "example 0,90,0,40), not \"" +
                    text + "\"";
                return r;
            }
            // Set only once all four insets are good.
            o.safeArea = insets;
        } else if (a == "--report") {
            o.report = true;
        } else if (a == "--debug-panel") {
            o.debugPanel = true;
        } else if (a == "--steady-after") {
            std::uint64_t seconds = 0;
            if (!number(seconds)) return r;
            o.steadyAfter = static_cast<double>(seconds);
        } else if (a == "--autoplay") {
            o.autoplay = true;
        } else if (a == "--autoplay-trace") {
            // The trace is printed from the bot's step, so asking for it also turns the bot on.
            o.autoplay = o.autoplayTrace = true;
        } else if (a == "--monkey") {
            std::uint64_t n = 0;
            if (!number(n)) return r;
            o.monkey = static_cast<double>(n);
        } else if (a == "--until-level") {
            std::uint64_t n = 0;
            if (!number(n)) return r;
            o.untilLevel = n;
        } else if (a == "--check-content") {
            o.checkContent = true;
        } else if (a == "--help" || a == "-h") {
            // Parsing goes on after this, and main looks at the error first, so a bad option
            // beside --help gives the error.
            o.help = true;
        } else {
            r.error = "unknown option \"" + a + "\"";
            return r;
        }
    }
    // These checks don't return, so when several fail the last message is the one reported. The
    // optional values are tested for being given, not for being nonzero: "--monkey 0" counts as
    // given.
    if (o.monkey && (o.autoplay || !o.inputFile.empty()))
        r.error = "--monkey makes its own touches, so it takes neither --autoplay nor --input";
    if (o.autoplay && !o.inputFile.empty())
        r.error = "--autoplay plays by itself, so it takes no --input";
    // main compares the frame count with *frames to pick the frame to save, so a screenshot can't
    // do without the limit.
    if (!o.screenshot.empty() && (!o.frames || *o.frames == 0))
        r.error = "--screenshot needs --frames N (N >= 1)";
    if (!o.screenshot.empty() && o.headless)
        r.error = "--screenshot draws with OpenGL, so it cannot be --headless";
    return r;
}

}  // namespace app

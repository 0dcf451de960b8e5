// hamlet on the desktop: a window (or none, headless) and a loop that sleeps between frames.

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include <malloc.h>

#include "app/options.h"
#include "app/session.h"

namespace {
// The sanitizer build checks for leaks when the process exits normally: it keeps the whole
// teardown so that its check sees everything let go.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kLeakCheckedAtExit = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kLeakCheckedAtExit = true;
#else
constexpr bool kLeakCheckedAtExit = false;
#endif
#else
constexpr bool kLeakCheckedAtExit = false;
#endif
}  // namespace

int main(int argc, char** argv) {
    const auto processStart = std::chrono::steady_clock::now();
    // The heap: one arena for every thread, so that space one thread frees (the loading
    // thread's, the driver's) serves the others instead of sitting in an arena of its own;
    // blocks of 256 KiB and more (pictures being decoded, the driver's compile buffers) come
    // from the system and go back to it when freed; freed space at the heap's top goes back
    // too. The driver's software rasteriser takes and frees some forty blocks of 68 and
    // 144 KiB in every frame: below the limit, they are reused from the heap instead of being
    // mapped and unmapped each time (an unmapping stops every core the driver's threads run
    // on; at 64 KiB that cost the first frame some 20 ms).
    mallopt(M_ARENA_MAX, 1);
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    mallopt(M_TRIM_THRESHOLD, 128 * 1024);
    // A file that reaches its size limit (a full quota) fails the write instead of ending
    // the process: the save reports it and the game goes on.
    std::signal(SIGXFSZ, SIG_IGN);
    std::vector<std::string> args(argv + 1, argv + argc);
    app::ParseResult parsed = app::ParseOptions(args);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "hamlet: %s\n%s", parsed.error.c_str(), app::Usage());
        return 2;
    }
    if (parsed.options.help) {
        std::printf("%s", app::Usage());
        return 0;
    }
    // A window needs a display; without one SDL would draw off screen and nobody would see.
    const auto set = [](const char* name) {
        const char* value = std::getenv(name);
        return value && *value;
    };
    if (!parsed.options.headless && parsed.options.screenshot.empty() &&
        !parsed.options.checkContent && !set("SDL_VIDEODRIVER") && !set("DISPLAY") &&
        !set("WAYLAND_DISPLAY")) {
        std::fprintf(stderr,
                     "hamlet: there is no display to open the window on (DISPLAY and "
                     "WAYLAND_DISPLAY are unset); --headless runs without one\n");
        return 1;
    }
    try {
        auto started = app::Session::Start(parsed.options, app::StartMode{}, processStart);
        if (const int* code = std::get_if<int>(&started)) return *code;
        app::Session& session = *std::get<std::unique_ptr<app::Session>>(started);
        while (session.Step()) session.WaitForNextFrame();
        const int code = session.Finish();
        // The save is committed and the report printed: the run ends here. Letting go of the
        // GL driver, the window and the sound device one by one (closing the device waits for
        // its thread to play out a buffer), or of the scene's objects and the loaded content
        // one by one, only keeps the player (or the script that ran the game) waiting; the
        // system takes them back with the process. Files still open are flushed first.
        if (!kLeakCheckedAtExit) {
            std::fflush(nullptr);
            std::_Exit(code);
        }
        return code;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "hamlet: %s\n", e.what());
        return 1;
    }
}

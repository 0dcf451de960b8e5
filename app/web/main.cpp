// hamlet in a browser: the page's script starts the program with the flags its address asks
// for, and the browser's animation frames drive the session, one Step a frame. main returns
// once the game has started; the session lives on between frames.
//
// What the page calls (page.js):
//   hamlet_report()          the run's report as --report would print it now (JSON)
//   hamlet_page_hidden(h)    the page was hidden (1) or shown again (0): pause and save
//   hamlet_set_safe_area(l, t, r, b)   the screen's insets [px] moved (a rotation)
// and what the program calls on the page: Module.hamletStarted() once the game runs,
// Module.hamletDrawn() after the first frame, Module.hamletSaved() after a call from the page
// in which the game committed a save (the page writes the save through to the browser's
// storage), Module.hamletEnded(code) when the run is over (QUIT, or a run that
// cannot go on), Module.hamletPixelRatio() for the pixels a point of the canvas has.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include <emscripten/emscripten.h>

#include "app/options.h"
#include "app/session.h"
#include "engine/storage/preferences.h"

namespace {

std::unique_ptr<app::Session> session;
std::string report;  // kept for the page to read after hamlet_report returns
bool drawn = false;

// A save committed since the page last heard of one. The page writes the saves through to
// the browser's storage once for each call from the page (a browser's frame runs up to 32 of
// the game's, each of which may save), at its end: the write reads the files in a later task
// anyway, so it keeps every save of the call, as one begun after each save did, without its
// start (a walk over the data folder in JavaScript) inside every frame that saves.
bool savedSinceTold = false;

void Saved() {
    savedSinceTold = true;
}

// Tells the page of the saves committed since it last heard: before every return to the page.
void TellSaved() {
    if (!savedSinceTold) return;
    savedSinceTold = false;
    EM_ASM({ if (Module.hamletSaved) Module.hamletSaved(); });
}

// The page learns that the run is over and shows what to do next.
void Ended(int code) {
    TellSaved();
    EM_ASM({ if (Module.hamletEnded) Module.hamletEnded($0); }, code);
}

void Frame() {
    try {
        const bool going = session->Step();
        TellSaved();
        if (!drawn) {  // the page's figures: its address to the first frame on the screen
            drawn = true;
            EM_ASM({
                Module.hamletFirstFrameAt = performance.now();
                if (Module.hamletDrawn) Module.hamletDrawn();
            });
        }
        if (going) return;
        emscripten_cancel_main_loop();
        const int code = session->Finish();
        Ended(code);
    } catch (const std::exception& e) {
        emscripten_cancel_main_loop();
        std::fprintf(stderr, "hamlet: %s\n", e.what());
        Ended(1);
    }
}

// Takes the page's own flags out of the arguments: `--speed N`, frames simulated for every one
// drawn (1 to 32).
int TakeSpeed(std::vector<std::string>& args) {
    int speed = 1;
    for (std::size_t i = 0; i + 1 < args.size(); ++i) {
        if (args[i] != "--speed") continue;
        speed = std::atoi(args[i + 1].c_str());
        args.erase(args.begin() + static_cast<long>(i), args.begin() + static_cast<long>(i) + 2);
        break;
    }
    return speed < 1 ? 1 : speed > 32 ? 32 : speed;
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* hamlet_report() {
    report = session ? session->Report() : std::string("null");
    return report.c_str();
}

EMSCRIPTEN_KEEPALIVE void hamlet_page_hidden(int hidden) {
    if (session) session->Background(hidden != 0);
    TellSaved();  // the save the game makes as it goes to the background
}

EMSCRIPTEN_KEEPALIVE void hamlet_set_safe_area(int left, int top, int right, int bottom) {
    if (session) session->SetSafeArea({left, top, right, bottom});
}

}  // extern "C"

int main(int argc, char** argv) {
    const auto processStart = std::chrono::steady_clock::now();
    std::vector<std::string> args(argv + 1, argv + argc);
    const int speed = TakeSpeed(args);
    app::ParseResult parsed = app::ParseOptions(args);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "hamlet: %s\n%s", parsed.error.c_str(), app::Usage());
        Ended(2);
        return 2;
    }
    try {
        // No worker threads in a page that is not isolated: everything starts in order.
        app::StartMode mode;
        mode.threads = false;
        mode.selfPaced = false;  // the browser's animation frames pace the loop
        auto started = app::Session::Start(parsed.options, mode, processStart);
        if (const int* code = std::get_if<int>(&started)) {
            Ended(*code);
            return *code;
        }
        session = std::move(std::get<std::unique_ptr<app::Session>>(started));
        session->SetFramesPerDraw(speed);
        // The tab's file system is its own and the page lets one tab play: no other
        // connection reaches the store, which may then keep its file locked between saves.
        engine::Preferences::Current().KeepFileLocked();
        engine::Preferences::Current().SetAfterCommit(Saved);
        Saved();  // a store just made
        TellSaved();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "hamlet: %s\n", e.what());
        Ended(1);
        return 1;
    }
    // Returns at once (no simulated endless loop): the frames come from the browser.
    emscripten_set_main_loop(Frame, 0, false);
    EM_ASM({ if (Module.hamletStarted) Module.hamletStarted(); });
    return 0;
}

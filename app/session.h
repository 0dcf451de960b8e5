#pragma once
// Session: one run of the game, from the command line's options to the report.
//
//   auto session = Session::Start(options, how, processStart);   // or the exit code
//   while (session->Step()) pacer waits;                          // one frame a call
//   return session->Finish();                                     // the report, the store
//
// The platform's back end drives it: on the desktop a loop calls Step until it returns false
// and sleeps between frames; in a browser each animation frame calls Step once. Both run the
// same start, the same frame and the same report.

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <variant>

#include "app/options.h"

namespace engine {
class World;
}

namespace app {

// What the platform lets the start do.
struct StartMode {
    // In a window, load the scene, make the font and load the GL driver on threads of their
    // own while the window opens. Without threads everything happens in order.
    bool threads = true;
    // The loop sleeps for the frame-rate cap itself (the desktop). Where the platform paces
    // the frames (a browser's animation frames), the cap is left at none.
    bool selfPaced = true;
};

class Session {
public:
    using Clock = std::chrono::steady_clock;

    // Everything before the first frame: types, content, the store and its lock, the window,
    // the scene. Returns the session, or the exit code after printing why it cannot start.
    static std::variant<std::unique_ptr<Session>, int> Start(const Options& options,
                                                             const StartMode& mode,
                                                             Clock::time_point processStart);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // One frame: input, the bot, the world's frame, the picture. False once the run is over
    // (the frames asked for, a quit, the level asked for, a broken invariant); the frame
    // that returns false has run.
    bool Step();
    // Frames simulated for every one drawn (the rest run the game without a picture); 1 by
    // default.
    void SetFramesPerDraw(int frames);
    // Sleeps until the next frame is due, when the frame rate is capped.
    void WaitForNextFrame();
    // The run's report as --report prints it, at this moment.
    std::string Report() const;
    // Tells the game the app is going to the background or coming back (a hidden page).
    void Background(bool hidden);
    // The screen's insets [px] that a notch or rounded corners take (left, top, right,
    // bottom), as --safe-area gives them; they change as the screen turns.
    void SetSafeArea(const std::array<int, 4>& insets);
    // Ends the run: prints the report when asked, closes the store. Returns the exit code.
    int Finish();
    // Whether the run drew into a window (a GL driver, a window and maybe a sound device to
    // let go of at the end).
    bool windowed() const;

    engine::World& world();

private:
    Session();
    struct State;
    std::unique_ptr<State> s_;
};

}  // namespace app

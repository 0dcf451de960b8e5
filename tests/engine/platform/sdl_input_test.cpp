// The window's pointer and a script of the same events give the same states frame by frame.

#include "engine/platform/sdl_input.h"

#include <cstdlib>
#include <functional>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/platform/app_events.h"
#include "engine/platform/scripted_input.h"

namespace engine {
namespace sdl_input_test {

// SDL keeps one event queue for the whole process. Tests push made-up events into it and SdlInput
// reads them back when polled, so no window or device is needed.
class SdlInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The last argument, 0, keeps a video driver that is already set in the environment.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
        // Drops events left in the queue by an earlier test or by the start-up itself, which the
        // first Poll would otherwise pick up.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    // SDL counts the starts of a subsystem, so each SetUp needs this matching quit.
    void TearDown() override { SDL_QuitSubSystem(SDL_INIT_EVENTS); }
};

// Coordinates are in window points. Motion and button events use different members of the
// SDL_Event union, so each kind must fill its own. A which of 0 marks a real mouse, as opposed to
// SDL's special id for mouse events made from touches.
void PushMouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
        e.motion.which = 0;
    } else {
        e.button.x = x;
        e.button.y = y;
        e.button.button = button;
        e.button.which = 0;
    }
    SDL_PushEvent(&e);
}

// SDL gives finger positions as fractions of the window from 0 to 1, not in points like the mouse.
void PushFinger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    SDL_PushEvent(&e);
}

TEST_F(SdlInputTest, MouseAndFirstFingerMatchTheScript) {
    // The window is 540 x 960 points drawn at 2 pixels a point: the pointer is in pixels.
    SdlInput sdl({1080, 1920}, {2.0f, 2.0f});
    // Per frame, the SDL events of that frame.
    const std::vector<std::function<void()>> frames = {
        [] { PushMouse(SDL_MOUSEMOTION, 10, 20); },
        [] { PushMouse(SDL_MOUSEBUTTONDOWN, 11, 21); },
        [] {
            PushMouse(SDL_MOUSEMOTION, 50, 60);
            PushMouse(SDL_MOUSEBUTTONDOWN, 50, 60, SDL_BUTTON_RIGHT);  // not the pointer
        },
        [] { PushMouse(SDL_MOUSEBUTTONUP, 52, 62); },
        [] {
            PushFinger(SDL_FINGERDOWN, 7, 0.25f, 0.5f);
            PushFinger(SDL_FINGERDOWN, 8, 0.9f, 0.9f);  // a second finger is ignored
        },
        [] {
            // The second finger moves first, so the frame would show a wrong position if its
            // events were not skipped.
            PushFinger(SDL_FINGERMOTION, 8, 0.8f, 0.8f);
            PushFinger(SDL_FINGERMOTION, 7, 0.5f, 0.5f);
        },
        [] {
            PushFinger(SDL_FINGERUP, 7, 0.5f, 0.75f);
            // By now the first finger has lifted, and the lift of the ignored one must not change
            // the position or count as another release.
            PushFinger(SDL_FINGERUP, 8, 0.8f, 0.8f);
        },
        [] {
            // Press and release reach the queue before a single Poll, so both flags must be set in
            // the same frame with held false at the end.
            PushMouse(SDL_MOUSEBUTTONDOWN, 5, 5);
            PushMouse(SDL_MOUSEBUTTONUP, 6, 6);
        },
        [] {},
    };
    // The script is written in pixels. Mouse points are doubled, so (11, 21) becomes (22, 42).
    // Finger fractions are multiplied by 1080 and 1920, so (0.25, 0.5) becomes (270, 960) and
    // (0.5, 0.75) becomes (540, 1440).
    ScriptedInput script(ScriptedInput::Parse(
        "1 move 20 40\n2 down 22 42\n3 move 100 120\n4 up 104 124\n5 down 270 960\n"
        "6 move 540 960\n7 up 540 1440\n8 down 10 10\n8 up 12 12\n",
        "same.txt"));
    // The script's screen is the same pixel size as the one given to SdlInput, so positions are
    // limited to the same range.
    script.SetScreen({1080, 1920});

    PointerState fromSdl, fromScript;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        // The frame's events must be in the queue before sdl.Poll runs. The last frame pushes
        // none, and both states must then keep their old position.
        frames[i]();
        fromSdl.down = fromSdl.up = fromScript.down = fromScript.up = false;
        sdl.Poll(i + 1, fromSdl);
        script.Poll(i + 1, fromScript);
        EXPECT_EQ(fromSdl.down, fromScript.down) << "frame " << i + 1;
        EXPECT_EQ(fromSdl.held, fromScript.held) << "frame " << i + 1;
        EXPECT_EQ(fromSdl.up, fromScript.up) << "frame " << i + 1;
        EXPECT_EQ(fromSdl.position, fromScript.position) << "frame " << i + 1;
    }
}

TEST_F(SdlInputTest, CloseAndResizeAreReported) {
    SdlInput sdl({540, 960}, {1.0f, 1.0f});
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    SDL_PushEvent(&e);
    PointerState state;
    sdl.Poll(1, state);
    EXPECT_TRUE(sdl.TakeResized());
    // Taking the flag also clears it, so one resize is reported once.
    EXPECT_FALSE(sdl.TakeResized());
    EXPECT_FALSE(sdl.quitRequested());
    e = {};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
    sdl.Poll(2, state);
    EXPECT_TRUE(sdl.quitRequested());
}

TEST_F(SdlInputTest, TheWindowsAndTheAppsEventsReachTheGame) {
    World world;
    AppEvents& events = world.facility<AppEvents>();
    SdlInput sdl({540, 960}, {1.0f, 1.0f});
    sdl.SetAppEvents(&events);
    std::vector<AppEvent> heard;
    events.Subscribe(&heard, [&](AppEvent e) { heard.push_back(e); });
    const auto window = [](Uint8 event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        return e;
    };
    // A repeat other than 0 marks the events SDL sends while a key is kept down.
    const auto key = [](SDL_Keycode sym, Uint8 repeat) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = sym;
        e.key.repeat = repeat;
        return e;
    };
    const auto app = [](Uint32 type) {
        SDL_Event e{};
        e.type = type;
        return e;
    };
    struct Case {
        SDL_Event event;
        std::vector<AppEvent> heard;  // nothing for events that are not the app's
    };
    // Escape and the Android back key both arrive as Back. The cases that expect an empty list
    // show that other keys and window events are not passed on.
    const Case cases[] = {
        {window(SDL_WINDOWEVENT_FOCUS_LOST), {AppEvent::FocusLost}},
        {window(SDL_WINDOWEVENT_FOCUS_GAINED), {AppEvent::FocusGained}},
        {window(SDL_WINDOWEVENT_MINIMIZED), {AppEvent::Minimised}},
        {window(SDL_WINDOWEVENT_RESTORED), {AppEvent::Restored}},
        {app(SDL_APP_WILLENTERBACKGROUND), {AppEvent::WillEnterBackground}},
        {app(SDL_APP_DIDENTERFOREGROUND), {AppEvent::DidEnterForeground}},
        {key(SDLK_ESCAPE, 0), {AppEvent::Back}},
        {key(SDLK_AC_BACK, 0), {AppEvent::Back}},
        {key(SDLK_ESCAPE, 1), {}},  // a held key repeats: one press is one back
        {key(SDLK_SPACE, 0), {}},
        {window(SDL_WINDOWEVENT_MOVED), {}},
    };
    PointerState state;
    std::uint64_t frame = 0;
    for (const Case& c : cases) {
        heard.clear();
        // SDL_PushEvent takes a pointer to a non-const event, and the cases are const, so a copy
        // is pushed.
        SDL_Event e = c.event;
        SDL_PushEvent(&e);
        sdl.Poll(++frame, state);
        EXPECT_EQ(heard, c.heard) << "case " << frame;
    }
}

TEST_F(SdlInputTest, APointerHeldWhenTheWindowGoesOutOfSightIsLetGo) {
    SdlInput sdl({540, 960}, {1.0f, 1.0f});
    // One SdlInput serves both rounds, so each round has to end with no finger down.
    for (Uint8 away : {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED}) {
        PointerState state;
        PushFinger(SDL_FINGERDOWN, 3, 0.5f, 0.5f);
        sdl.Poll(1, state);
        ASSERT_TRUE(state.held);
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = away;
        SDL_PushEvent(&e);
        state.down = state.up = false;
        // The finger has sent no lift, so the release seen here comes from the window event alone.
        sdl.Poll(2, state);
        // The cast makes the message show a number; a Uint8 would be printed as a character.
        EXPECT_FALSE(state.held) << int(away);
        EXPECT_TRUE(state.up) << int(away);
        // The lift that comes later, if it comes at all, changes nothing; a new touch works.
        PushFinger(SDL_FINGERUP, 3, 0.5f, 0.5f);
        // The late lift of finger 3 is queued ahead of this touch, so both are handled in one
        // Poll, and the new finger must still be taken as the pointer.
        PushFinger(SDL_FINGERDOWN, 4, 0.2f, 0.2f);
        state.down = state.up = false;
        sdl.Poll(3, state);
        EXPECT_TRUE(state.down && state.held) << int(away);
        PushFinger(SDL_FINGERUP, 4, 0.2f, 0.2f);
        // Lets go of finger 4, so that the next round's touch is again the first finger.
        sdl.Poll(4, state);
    }
}

}  // namespace sdl_input_test
}  // namespace engine

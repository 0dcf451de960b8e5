#pragma once
// ScriptedInput: pointer input from a script instead of a window: tests, headless runs,
// the autoplay bot and replays of recorded input (`--input FILE`).
//
// Script text, one event a line, positions in screen pixels, frames counted as the world
// counts them (the first frame is 1), never decreasing:
//     # walk up
//     10 down 270 700
//     11 move 270 650
//     40 up 270 650
//     41 focus-lost          # the app's events too: focus-lost, focus-gained, minimised,
//     60 back                # restored, background, foreground, back, quit
// `#` starts a comment; blank lines are skipped. A bad line is an InputScriptError
// "FILE:LINE: what is wrong".
//
// Code may also Push events (the bot does); an event for a frame already past applies at
// the next frame.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/input.h"
#include "engine/platform/app_events.h"
#include "engine/platform/pointer_event.h"

namespace engine {

class InputScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An app event of a script, at the start of that frame (before its pointer events).
struct ScriptedAppEvent {
    std::uint64_t frame = 0;
    AppEvent event = AppEvent::Back;
};

class ScriptedInput : public InputSource {
public:
    ScriptedInput() = default;
    explicit ScriptedInput(std::vector<PointerEvent> events,
                           std::vector<ScriptedAppEvent> appEvents = {});

    // Reads a script file (throws InputScriptError naming the file and the line).
    static std::unique_ptr<ScriptedInput> Load(const std::string& file);
    // `source` names the text in error messages. The app's events go to `appEvents`
    // when given, else they are dropped.
    static std::vector<PointerEvent> Parse(std::string_view text, const std::string& source,
                                           std::vector<ScriptedAppEvent>* appEvents = nullptr);
    // Where the script's app events are raised; none are without one.
    void SetAppEvents(AppEvents* events) { appEventSink_ = events; }

    void Push(const PointerEvent& event);
    void Poll(std::uint64_t frame, PointerState& state) override;
    // Every event has been applied.
    bool finished() const { return next_ == events_.size(); }
    std::size_t pending() const { return events_.size() - next_; }
    // The screen the positions are kept on (default: the headless 540 x 960 screen).
    void SetScreen(glm::ivec2 size) { screen_ = size; }

private:
    std::vector<PointerEvent> events_;  // sorted by frame, stable
    glm::ivec2 screen_{540, 960};
    std::size_t next_ = 0;
    std::vector<ScriptedAppEvent> appEvents_;  // sorted by frame
    std::size_t nextApp_ = 0;
    AppEvents* appEventSink_ = nullptr;
};

// Writes what another source produces as a script (`--record FILE`): a line for every
// press, release and position change, so that replaying the file gives the same states.
class InputRecorder : public InputSource {
public:
    // Throws InputScriptError when the file cannot be written.
    InputRecorder(InputSource& source, const std::string& file);
    ~InputRecorder() override;
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;

    void Poll(std::uint64_t frame, PointerState& state) override;
    // Also writes the app's events raised on `events` (a lost focus, the back key), at the
    // frame being read, so a replay pauses where the recorded run did.
    void Watch(AppEvents& events);

private:
    InputSource& source_;
    std::FILE* file_ = nullptr;
    PointerState last_;
    AppEvents* watched_ = nullptr;
    std::uint64_t frame_ = 0;  // the frame being read
};

// Writes one event as a script line (without the newline) into `out`; returns its length.
int FormatPointerEvent(const PointerEvent& event, char* out, std::size_t size);

}  // namespace engine

/*
 * Plays pointer and app events from text or from code, and records a live source back into the
 * same text. Parse turns lines into events, the constructor sorts them, and Poll applies those
 * whose frame has come, moving one cursor through each list. InputRecorder wraps another source:
 * its Poll lets that source change the state, compares the result with the last frame's and writes
 * lines for what changed. Frame numbers are expected to rise from one Poll to the next.
 */
#include "engine/platform/scripted_input.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/number_text.h"

namespace engine {

namespace {

// "text" in quotes, built by appending (g++ 12 warns falsely on "\"" + std::string(...)).
std::string Quoted(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    out += text;
    out += '"';
    return out;
}

// The carriage return counts as a blank because Load reads in binary, which leaves it at the end
// of lines written on Windows.
std::string_view Trim(std::string_view s) {
    const auto notSpace = [](char c) { return c != ' ' && c != '\t' && c != '\r'; };
    while (!s.empty() && !notSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && !notSpace(s.back())) s.remove_suffix(1);
    return s;
}

// Cuts the first word off `s` and leaves the rest there. At the end of a line it gives an empty
// token, which ParseFloat refuses.
std::string_view NextToken(std::string_view& s) {
    s = Trim(s);
    std::size_t end = 0;
    while (end < s.size() && s[end] != ' ' && s[end] != '\t') ++end;
    std::string_view token = s.substr(0, end);
    s.remove_prefix(end);
    return token;
}

bool ParseFloat(std::string_view token, float& out) {
    if (token.empty()) return false;
    const char* end = token.data() + token.size();
    auto [ptr, ec] = FromChars(token.data(), end, out);
    // The whole token must be used up, so "12px" fails; infinities and NaN are refused even if
    // they parse.
    return ec == std::errc() && ptr == end && std::isfinite(out);
}

}  // namespace

ScriptedInput::ScriptedInput(std::vector<PointerEvent> events,
                             std::vector<ScriptedAppEvent> appEvents)
    : events_(std::move(events)), appEvents_(std::move(appEvents)) {
    // Stable, so events of one frame keep their order. If a down and an up in frame 10 swapped,
    // the up would find nothing held and the press would stay down.
    std::stable_sort(
        events_.begin(), events_.end(),
        [](const PointerEvent& a, const PointerEvent& b) { return a.frame < b.frame; });
    std::stable_sort(
        appEvents_.begin(), appEvents_.end(),
        [](const ScriptedAppEvent& a, const ScriptedAppEvent& b) { return a.frame < b.frame; });
}

std::unique_ptr<ScriptedInput> ScriptedInput::Load(const std::string& file) {
    std::error_code error;
    // On some systems a folder opens as a stream and reads as nothing, which would pass for an
    // empty script. A missing file gives false here and fails at the open below.
    if (std::filesystem::is_directory(file, error))
        throw InputScriptError(file + ": a folder, not an input script");
    std::ifstream in(file, std::ios::binary);
    if (!in) throw InputScriptError(file + ": cannot read the input script");
    std::ostringstream text;
    text << in.rdbuf();
    std::vector<ScriptedAppEvent> appEvents;
    auto events = Parse(text.str(), file, &appEvents);
    return std::make_unique<ScriptedInput>(std::move(events), std::move(appEvents));
}

std::vector<PointerEvent> ScriptedInput::Parse(std::string_view text, const std::string& source,
                                               std::vector<ScriptedAppEvent>* appEvents) {
    std::vector<PointerEvent> events;
    std::uint64_t lastFrame = 0;
    std::size_t lineNumber = 0;
    while (!text.empty()) {
        // Counted before blank and comment lines are skipped, so messages give the line as an
        // editor shows it.
        ++lineNumber;
        const std::size_t eol = text.find('\n');
        std::string_view line = text.substr(0, eol);
        // The last line may lack a newline; taking all the remaining text then ends the loop.
        text.remove_prefix(eol == std::string_view::npos ? text.size() : eol + 1);
        if (const std::size_t hash = line.find('#'); hash != std::string_view::npos)
            line = line.substr(0, hash);
        line = Trim(line);
        if (line.empty()) continue;

        // Every call throws, so the code after a failed check does not run.
        const auto fail = [&](const std::string& what) {
            throw InputScriptError(source + ":" + std::to_string(lineNumber) + ": " + what +
                                   " (expected \"FRAME down|move|up X Y\" or \"FRAME back\")");
        };
        PointerEvent e;
        const std::string_view frame = NextToken(line);
        // The target is unsigned, so "-1" is refused, as are "12x" and a number too big for 64
        // bits.
        auto [ptr, ec] = std::from_chars(frame.data(), frame.data() + frame.size(), e.frame);
        if (ec != std::errc() || ptr != frame.data() + frame.size())
            fail(Quoted(frame) + " is not a frame number");
        // Equal frames are fine. App events count too: a pointer event at 40 after a `back` at 41
        // is refused.
        if (e.frame < lastFrame)
            fail("frame " + std::to_string(e.frame) + " comes after frame " +
                 std::to_string(lastFrame));
        lastFrame = e.frame;
        const std::string_view kind = NextToken(line);
        if (const std::optional<AppEvent> app = AppEventFromName(kind)) {
            if (!Trim(line).empty()) fail("unexpected " + Quoted(Trim(line)));
            if (appEvents) appEvents->push_back({e.frame, *app});
            continue;
        }
        if (kind == "down")
            e.kind = PointerEvent::Kind::Down;
        else if (kind == "move")
            e.kind = PointerEvent::Kind::Move;
        else if (kind == "up")
            e.kind = PointerEvent::Kind::Up;
        else
            fail(Quoted(kind) + " is not an event");
        const std::string_view x = NextToken(line), y = NextToken(line);
        if (!ParseFloat(x, e.position.x) || !ParseFloat(y, e.position.y))
            fail("the position needs two numbers");
        if (!Trim(line).empty()) fail("unexpected " + Quoted(Trim(line)));
        events.push_back(e);
    }
    return events;
}

void ScriptedInput::Push(const PointerEvent& event) {
    // Drop what was applied, so a bot pushing forever does not grow the buffer.
    if (next_ > 0 && next_ == events_.size()) {
        events_.clear();
        next_ = 0;
    }
    // Searches only the events still waiting and inserts after those of the same frame: with 5, 8,
    // 8, 12 waiting, a push for 8 goes just before 12. One for a past frame goes ahead of later
    // frames, and the next Poll takes it.
    auto at = std::upper_bound(events_.begin() + static_cast<std::ptrdiff_t>(next_), events_.end(),
                               event.frame,
                               [](std::uint64_t f, const PointerEvent& e) { return f < e.frame; });
    events_.insert(at, event);
}

void ScriptedInput::Poll(std::uint64_t frame, PointerState& state) {
    // `<=` rather than `==`, so events of frames that were skipped still apply. Without a sink the
    // app events are used up silently.
    while (nextApp_ < appEvents_.size() && appEvents_[nextApp_].frame <= frame) {
        const AppEvent event = appEvents_[nextApp_++].event;
        if (appEventSink_) appEventSink_->Raise(event);
    }
    while (next_ < events_.size() && events_[next_].frame <= frame) {
        const PointerEvent& e = events_[next_++];
        ApplyPointerEvent(state, e.kind, ClampToScreen(e.position, screen_));
    }
}

int FormatPointerEvent(const PointerEvent& e, char* out, std::size_t size) {
    const char* kind = e.kind == PointerEvent::Kind::Down ? "down"
                       : e.kind == PointerEvent::Kind::Up ? "up"
                                                          : "move";
    return std::snprintf(out, size, "%llu %s %g %g", static_cast<unsigned long long>(e.frame), kind,
                         static_cast<double>(e.position.x), static_cast<double>(e.position.y));
}

InputRecorder::InputRecorder(InputSource& source, const std::string& file) : source_(source) {
    file_ = std::fopen(file.c_str(), "w");
    if (!file_) throw InputScriptError(file + ": cannot write the input recording");
    std::fputs("# hamlet input recording: FRAME down|move|up X Y (screen pixels)\n", file_);
}

InputRecorder::~InputRecorder() {
    // The callback captures `this` and writes to the file, so it must be gone before the file
    // closes. The watched AppEvents has to be alive until here.
    if (watched_) watched_->Unsubscribe(this);
    if (file_) std::fclose(file_);
}

void InputRecorder::Watch(AppEvents& events) {
    watched_ = &events;
    events.Subscribe(this, [this](AppEvent e) {
        std::fprintf(file_, "%llu %s\n", static_cast<unsigned long long>(frame_), AppEventName(e));
    });
}

void InputRecorder::Poll(std::uint64_t frame, PointerState& state) {
    // Set before the source runs, because the source may raise app events inside its own Poll and
    // Watch's callback stamps them with this number.
    frame_ = frame;
    source_.Poll(frame, state);
    char line[96];
    const auto write = [&](PointerEvent::Kind kind, glm::vec2 at) {
        const int n = FormatPointerEvent({frame, kind, at}, line, sizeof line);
        std::fwrite(line, 1, static_cast<std::size_t>(n), file_);
        std::fputc('\n', file_);
    };
    // A press and a release in one frame: held now means the release came first.
    if (state.down && state.up && state.held) {
        // The new press has overwritten the point of the release, so the last frame's position is
        // used for it.
        write(PointerEvent::Kind::Up, last_.position);
        write(PointerEvent::Kind::Down, state.pressPosition);
    } else {
        // A tap within frame 12 becomes a down line and then an up line, the order in which a
        // replay must apply them.
        if (state.down) write(PointerEvent::Kind::Down, state.pressPosition);
        if (state.up) write(PointerEvent::Kind::Up, state.position);
    }
    // A move: from the last frame, or after a press within this frame.
    const glm::vec2 before = state.down && state.held ? state.pressPosition : last_.position;
    // A press at 270 700 dragged to 270 650 within frame 10 gives "10 down 270 700" and "10 move
    // 270 650". A pointer at rest writes nothing.
    if (!state.up && state.position != before) write(PointerEvent::Kind::Move, state.position);
    last_ = state;
}

}  // namespace engine

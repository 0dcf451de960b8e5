/*
 * Checks input that comes from a text script instead of a device, frame by frame. Parse turns the
 * text into pointer events and puts the app's events into a separate list if it is given one; a
 * ScriptedInput holds both, and Poll applies what is due at the given frame to a PointerState that
 * the caller keeps. An InputRecorder wraps such an input, is polled in its place and writes a file
 * that can be parsed again. Held and position carry over between polls, while the tests that
 * compare down and up clear those two before each new frame.
 */
#include "engine/platform/scripted_input.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>
#include "support/temp_dir.h"

#include <cmath>

#include "engine/core/world.h"
#include "support/temp_dir.h"

namespace engine {
namespace scripted_input_test {

using Kind = PointerEvent::Kind;

TEST(ScriptedInputParse, ReadsEventsCommentsAndBlankLines) {
    // The text mixes a comment line, an empty line, a comment after an event and a Windows line
    // ending. None of them yields an event or an error, so three events remain.
    const auto events = ScriptedInput::Parse(
        "# a walk\n\n10 down 270 700\n11 move 270.5 650 # drag\r\n40 up 1 2\n", "walk.txt");
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].frame, 10u);
    EXPECT_EQ(events[0].kind, Kind::Down);
    EXPECT_EQ(events[1].kind, Kind::Move);
    EXPECT_FLOAT_EQ(events[1].position.x, 270.5f);
    EXPECT_EQ(events[2].kind, Kind::Up);
    EXPECT_FLOAT_EQ(events[2].position.y, 2.0f);
}

TEST(ScriptedInputParse, BadLinesNameTheFileAndTheLine) {
    struct Case {
        const char* text;
        const char* where;
        const char* what;
    };
    const Case cases[] = {
        {"10 down 1 2\nten down 1 2\n", "s.txt:2:", "not a frame number"},
        {"-1 down 1 2\n", "s.txt:1:", "not a frame number"},
        {"# c\n5 press 1 2\n", "s.txt:2:", "\"press\" is not an event"},
        {"5 down 1\n", "s.txt:1:", "two numbers"},
        {"5 down x 2\n", "s.txt:1:", "two numbers"},
        {"5 down nan 2\n", "s.txt:1:", "two numbers"},
        {"5 down 1 2 3\n", "s.txt:1:", "unexpected \"3\""},
        {"9 down 1 2\n5 up 1 2\n", "s.txt:2:", "comes after frame 9"},
    };
    for (const Case& c : cases) {
        try {
            ScriptedInput::Parse(c.text, "s.txt");
            // Reached only if Parse did not throw. ADD_FAILURE records the failure and lets the
            // loop go on to the remaining cases.
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const InputScriptError& e) {
            const std::string message = e.what();
            // Searching backwards from position 0 can match only at the very start, so this checks
            // that the message begins with the file and line.
            EXPECT_EQ(message.rfind(c.where, 0), 0u) << message;
            EXPECT_NE(message.find(c.what), std::string::npos) << message;
        }
    }
}

TEST(ScriptedInputParse, AMissingFileOrAFolderIsAnError) {
    EXPECT_THROW(ScriptedInput::Load("/nonexistent/input.txt"), InputScriptError);
    // On Linux a folder can be opened for reading and fails only when it is read, so it is a
    // different case from a missing file.
    EXPECT_THROW(ScriptedInput::Load("/"), InputScriptError);
}

TEST(ScriptedInputPoll, PositionsFarOffTheScreenAreKeptOnIt) {
    ScriptedInput input(ScriptedInput::Parse(
        "1 down 3e38 -3e38\n2 move -5 2000\n3 move 270 480\n4 up 540 960\n", "wild.txt"));
    input.SetScreen({540, 960});
    // On a 540 by 960 screen the last pixel is (539, 959). So -5 becomes 0, 2000 becomes 959, and
    // the point (540, 960), one past the corner, is pulled back to (539, 959).
    const glm::vec2 expected[] = {{539, 0}, {0, 959}, {270, 480}, {539, 959}};
    PointerState state;
    for (std::uint64_t frame = 1; frame <= 4; ++frame) {
        input.Poll(frame, state);
        EXPECT_EQ(state.position, expected[frame - 1]) << "frame " << frame;
    }
    // A coordinate that is not a number becomes 0, and the other one is kept. NaN compares false
    // with everything, so a plain minimum and maximum may let it through.
    EXPECT_EQ(ClampToScreen({std::nanf(""), 10.0f}, {540, 960}), glm::vec2(0.0f, 10.0f));
}

// Frame by frame: the pointer state after each Poll.
TEST(ScriptedInputPoll, PressHoldReleaseAndBothInOneFrame) {
    // Frames 1, 4, 6 and 8 have no events, which tests what stays the same between events. Frame 7
    // holds a press and a release together.
    ScriptedInput input(
        ScriptedInput::Parse("2 down 10 20\n3 move 15 25\n5 up 16 26\n"
                             "7 down 1 1\n7 up 2 2\n",
                             "t"));
    struct Expect {
        bool down, held, up;
        float x;
    };
    // Row i belongs to frame i + 1. In frame 7 down and up are both true but held is already
    // false, and x is 2, from the later of the two events. Frame 4 has no event and keeps both the
    // hold and x = 15.
    const Expect frames[] = {
        {false, false, false, 0}, {true, true, false, 10},  {false, true, false, 15},
        {false, true, false, 15}, {false, false, true, 16}, {false, false, false, 16},
        {true, false, true, 2},   {false, false, false, 2},
    };
    PointerState state;
    for (std::size_t i = 0; i < std::size(frames); ++i) {
        // Down and up describe one frame only. Clearing them first means that whatever is read
        // after Poll was set by that Poll.
        state.down = state.up = false;
        input.Poll(i + 1, state);
        EXPECT_EQ(state.down, frames[i].down) << "frame " << i + 1;
        EXPECT_EQ(state.held, frames[i].held) << "frame " << i + 1;
        EXPECT_EQ(state.up, frames[i].up) << "frame " << i + 1;
        EXPECT_FLOAT_EQ(state.position.x, frames[i].x) << "frame " << i + 1;
    }
    EXPECT_TRUE(input.finished());
}

TEST(ScriptedInputPoll, PushedEventsApplyInFrameOrderAndLateOnesNextFrame) {
    ScriptedInput input;
    PointerState state;
    input.Poll(1, state);
    // Pushed events may arrive out of order, unlike the lines of a script: frame 5 goes in before
    // frame 4 and is still applied after it.
    input.Push({5, Kind::Up, {3, 3}});
    input.Push({4, Kind::Down, {2, 2}});
    input.Push({1, Kind::Move, {9, 9}});  // already past: applies at the next poll
    input.Poll(2, state);
    EXPECT_FLOAT_EQ(state.position.x, 9.0f);
    EXPECT_FALSE(state.held);
    state.down = state.up = false;
    // Frame 3 is never polled. Only the press of frame 4 is due here; the release waits for frame
    // 5.
    input.Poll(4, state);
    EXPECT_TRUE(state.down);
    state.down = state.up = false;
    input.Poll(5, state);
    EXPECT_TRUE(state.up);
    EXPECT_TRUE(input.finished());
}

// What the recorder writes replays to the same states, including a release and a new
// press within one frame, and a press and a move within one frame.
TEST(InputRecorder, ARecordingReplaysToTheSameStates) {
    // Frame 4 releases and presses again elsewhere, and frame 9 presses at (50, 50) and then moves
    // to (70, 40). A recording that kept only the final position of frame 9 would replay the press
    // in the wrong place.
    const std::string script =
        "1 move 5 5\n2 down 10 10\n3 move 12 14\n4 up 12 14\n4 down 30 30\n6 move 31 31\n"
        "8 up 31 31\n9 down 50 50\n9 move 70 40\n10 move 71 41\n";
    ScriptedInput original(ScriptedInput::Parse(script, "original"));
    const ::test::TempDir temp;
    const std::string file = (temp.path() / "recorded.txt").string();
    std::vector<PointerState> recorded;
    {
        // The recorder lives in a block of its own, so it is destroyed before the file is loaded
        // below.
        InputRecorder recorder(original, file);
        PointerState state;
        for (std::uint64_t f = 1; f <= 10; ++f) {
            state.down = state.up = false;
            recorder.Poll(f, state);
            recorded.push_back(state);
        }
    }
    auto replay = ScriptedInput::Load(file);
    PointerState state;
    for (std::uint64_t f = 1; f <= 10; ++f) {
        state.down = state.up = false;
        replay->Poll(f, state);
        const PointerState& want = recorded[f - 1];
        EXPECT_EQ(state.down, want.down) << "frame " << f;
        EXPECT_EQ(state.held, want.held) << "frame " << f;
        EXPECT_EQ(state.up, want.up) << "frame " << f;
        EXPECT_EQ(state.position, want.position) << "frame " << f;
        // The press position is compared only while the pointer is held. This is the check that
        // catches a press replayed at the place it had moved to by the end of the frame.
        if (want.held) {
            EXPECT_EQ(state.pressPosition, want.pressPosition) << "frame " << f;
        }
    }
    std::filesystem::remove(file);
}

}  // namespace scripted_input_test
}  // namespace engine

namespace engine {
namespace scripted_input_test {

TEST(ScriptedInputAppEvents, TheAppsEventsAreRaisedAtTheirFrameBeforeThePointer) {
    std::vector<ScriptedAppEvent> appEvents;
    // The press goes into the returned list and the three app events into the list passed by
    // pointer, so the order between the two kinds within frame 2 is not in either list.
    auto pointer = ScriptedInput::Parse("2 focus-lost\n2 down 5 5\n4 back\n4 background\n", "s.txt",
                                        &appEvents);
    ASSERT_EQ(pointer.size(), 1u);
    ASSERT_EQ(appEvents.size(), 3u);
    EXPECT_EQ(appEvents[0].event, AppEvent::FocusLost);
    EXPECT_EQ(appEvents[2].event, AppEvent::WillEnterBackground);

    ScriptedInput input(pointer, appEvents);
    World world;
    AppEvents& sink = world.facility<AppEvents>();
    input.SetAppEvents(&sink);
    std::vector<std::string> heard;
    PointerState state;
    // The listener notes whether the pointer is held at the moment the event is raised. Focus is
    // lost and the pointer pressed in frame 2, and "free" shows that the app event came first. The
    // address of heard also serves as the key for unsubscribing.
    sink.Subscribe(&heard, [&](AppEvent e) {
        heard.push_back(std::string(AppEventName(e)) + (state.held ? " held" : " free"));
    });
    for (std::uint64_t frame = 1; frame <= 5; ++frame) input.Poll(frame, state);
    EXPECT_EQ(heard, (std::vector<std::string>{"focus-lost free", "back held", "background held"}));
    EXPECT_EQ(sink.count(AppEvent::Back), 1u);

    sink.Unsubscribe(&heard);
    sink.Raise(AppEvent::Back);
    EXPECT_EQ(heard.size(), 3u) << "no listener after unsubscribing";
}

TEST(ScriptedInputAppEvents, AnAppEventTakesNoPosition) {
    EXPECT_THROW(ScriptedInput::Parse("3 back 1 2\n", "s.txt"), InputScriptError);
    // The frame order covers both kinds of event together, so a pointer event at frame 2 may not
    // follow an app event at frame 3.
    EXPECT_THROW(ScriptedInput::Parse("3 back\n2 down 1 1\n", "s.txt"), InputScriptError)
        << "frames never go back, whatever the event";
}

}  // namespace scripted_input_test
}  // namespace engine

namespace engine {
namespace scripted_input_test {

TEST(InputRecorder, TheAppsEventsAreRecordedAndReplayedAtTheirFrames) {
    World world;
    AppEvents& events = world.facility<AppEvents>();
    std::vector<ScriptedAppEvent> appEvents;
    auto pointer = ScriptedInput::Parse("2 down 10 10\n3 focus-lost\n5 back\n6 up 10 10\n",
                                        "original", &appEvents);
    ScriptedInput original(pointer, appEvents);
    original.SetAppEvents(&events);
    test::TempDir dir;
    const std::string file = (dir.path() / "recorded.txt").string();
    {
        InputRecorder recorder(original, file);
        // App events are not part of the PointerState that Poll fills, so the recorder has to
        // watch the facility they are raised on. It must do so before the first poll to catch them
        // all.
        recorder.Watch(events);
        PointerState state;
        for (std::uint64_t f = 1; f <= 8; ++f) {
            state.down = state.up = false;
            recorder.Poll(f, state);
        }
    }
    std::vector<ScriptedAppEvent> replayed;
    std::ifstream in(file);
    // The file is read as text and given to Parse directly, because the third argument is what
    // hands back the app events. This has to wait until the recorder's block has ended.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto replayedPointer = ScriptedInput::Parse(text, file, &replayed);
    ASSERT_EQ(replayed.size(), 2u) << text;
    EXPECT_EQ(replayed[0].frame, 3u);
    EXPECT_EQ(replayed[0].event, AppEvent::FocusLost);
    EXPECT_EQ(replayed[1].frame, 5u);
    EXPECT_EQ(replayed[1].event, AppEvent::Back);
    // Eight frames were recorded but the pointer changed in only two of them, so frames where it
    // stays still must add no events.
    EXPECT_EQ(replayedPointer.size(), 2u) << "the press and the release";
}

}  // namespace scripted_input_test
}  // namespace engine

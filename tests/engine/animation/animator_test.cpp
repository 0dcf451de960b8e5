/*
 * Plays small hand-built clips on an Animator in a World and compares the arm's angle, the events
 * sent and the warnings logged with values worked out from the clips' keys. Time moves in fixed
 * frames, so a test starts a state, runs a number of frames and then reads the pose or the
 * recorded calls. A second fixture writes clips and templates as JSON into a temporary directory
 * and loads them through Resources, checking what is read and what an error message names. The log
 * and the content root outlive a single test, so one fixture clears the log first and the other
 * puts the old root back.
 */
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/animation/animation_clip.h"
#include "engine/animation/animator.h"
#include "engine/animation/register_animation_types.h"
#include "engine/content/resources.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/ui/register_ui_types.h"
#include "support/temp_dir.h"

namespace engine::test {
namespace animator_test {

// Clip times used here fall on whole frames: 0.1 s is 6 frames, 0.4 s is 24 and the 0.2 s
// cross-fade is 12.
constexpr double kFrame = 1.0 / 60.0;

// Records the clip events it receives, with the animator's time.
class ToolSwitch : public Component {
public:
    // `at` is the world's clock, not the time since Play, so a test has to subtract the clock's
    // value when it started the state.
    struct Call {
        std::string handler;
        int argument;
        double at;
    };
    std::vector<Call> calls;
    // Returning false marks the event as not handled here. The Footstep test relies on this,
    // because a clip event that no component takes is what gets reported.
    bool OnMessage(std::string_view handler, int argument) override {
        if (handler != "EnableTool") return false;
        calls.push_back({std::string(handler), argument, World::Current().clock().time});
        return true;
    }
};

// The arm goes from 0 to -80 degrees at 0.4 s and back to 0 at `length`, so `length` must be more
// than 0.4 to keep the keys in rising order. The events carry 1 at 0.1 s and 0 at 0.4 s.
std::shared_ptr<AnimationClip> Swing(bool loop, float length = 0.6f) {
    auto clip = std::make_shared<AnimationClip>();
    clip->SetPath("clips/Swing");
    clip->loop = loop;
    clip->length = length;
    AnimationTrack arm;
    arm.path = "Body/ArmR";
    arm.rotation.keys = {{0.0f, {0, 0, 0}}, {0.4f, {-80, 0, 0}}, {length, {0, 0, 0}}};
    clip->tracks.push_back(arm);
    clip->events = {{0.1f, "EnableTool", 1}, {0.4f, "EnableTool", 0}};
    return clip;
}

// With a single key the arm holds 10 degrees at every time, which gives the cross-fade test a
// target that does not move.
std::shared_ptr<AnimationClip> Stand() {
    auto clip = std::make_shared<AnimationClip>();
    clip->SetPath("clips/Stand");
    clip->loop = true;
    clip->length = 1.0f;
    AnimationTrack arm;
    arm.path = "Body/ArmR";
    arm.rotation.keys = {{0.0f, {10, 0, 0}}};
    clip->tracks.push_back(arm);
    return clip;
}

class AnimatorTest : public ::testing::Test {
protected:
    // The Body/ArmR children match the track path in both clips, which is looked up from the
    // object that has the Animator. Tests replace the Cutting clip through states[0], so the order
    // of the two states matters.
    AnimatorTest() {
        Log::SetEcho(false);
        Log::Clear();
        character = &world.CreateObject("Woodcutter");
        Object& body = character->CreateChild("Body");
        arm = &body.CreateChild("ArmR").transform();
        tool = &character->AddComponent<ToolSwitch>();
        animator = &character->AddComponent<Animator>();
        animator->crossFade = 0.2f;
        animator->states = {{"Cutting", Swing(true), 1.0f}, {"Idle", Stand(), 1.0f}};
    }
    void Run(double seconds) {
        // The division can land just under a whole number, and truncating it would lose a frame;
        // rounding gives 6 frames for 0.1 s and 87 for 1.45 s.
        for (int i = 0, n = static_cast<int>(std::lround(seconds / kFrame)); i < n; ++i)
            world.Frame(kFrame);
    }
    // The arm's swing about x, in -180..180.
    float ArmX() const {
        // An angle of -80 may come back as 280; taking off 360 gives -80 again, so it can be
        // compared with the keys.
        const float x = EulerFromQuat(arm->localRotation()).x;
        return x > 180.0f ? x - 360.0f : x;
    }

    // Owns the objects that the pointers below refer to. Each test gets a new fixture, and so a
    // world whose state no other test has touched.
    World world;
    Object* character = nullptr;
    Transform* arm = nullptr;
    ToolSwitch* tool = nullptr;
    Animator* animator = nullptr;
};

TEST_F(AnimatorTest, PlaysKeyframesOfNamedParts) {
    animator->Play("Cutting");
    Run(0.2);  // halfway to the first key
    EXPECT_NEAR(ArmX(), -40.0f, 0.5f);
    Run(0.2);
    EXPECT_NEAR(ArmX(), -80.0f, 0.5f);
    EXPECT_EQ(animator->currentState(), "Cutting");
}

// The total is 0.3 s plus 10 frames, about 0.467 s, still inside the first 0.6 s loop and past
// both events. If each Play restarted the state, its time would never reach 0.4 s again and only
// one event would have been recorded.
TEST_F(AnimatorTest, PlayingTheStateAlreadyPlayingDoesNotRestartIt) {
    animator->Play("Cutting");
    Run(0.3);
    const float before = animator->stateTime();
    for (int i = 0; i < 10; ++i) {
        animator->Play("Cutting");  // as a behaviour does every frame
        world.Frame(kFrame);
    }
    EXPECT_NEAR(animator->stateTime(), before + 10 * kFrame, 1e-4);
    EXPECT_EQ(tool->calls.size(), 2u);  // the first loop's two events, not again from the start
}

TEST_F(AnimatorTest, ANewStateCrossFadesFromThePoseItFound) {
    animator->Play("Cutting");
    Run(0.4);
    ASSERT_NEAR(ArmX(), -80.0f, 0.5f);
    animator->Play("Idle");
    Run(0.1);  // half of the 0.2 s fade from -80 to +10
    EXPECT_NEAR(ArmX(), -35.0f, 1.5f);
    // By now 0.3 s have passed since Play, more than the 0.2 s fade, so the arm must be on Stand's
    // pose and the tolerance can be much tighter.
    Run(0.2);
    EXPECT_NEAR(ArmX(), 10.0f, 1e-3f);
}

// Characters playing one clip in step share its samples within a frame: each still takes the
// very pose the clip gives at its own time, a clip changed between frames is sampled anew, and
// a part destroyed under one of them is let go.
TEST_F(AnimatorTest, AnimatorsInStepTakeTheClipsOwnPoses) {
    auto clip = animator->states[0].clip;
    // The two vectors run in parallel: arms[i] is the arm moved by animators[i], and a null arm
    // marks one that was destroyed.
    std::vector<Transform*> arms{arm};
    std::vector<Animator*> animators{animator};
    for (int i = 0; i < 3; ++i) {
        Object& other = world.CreateObject("Woodcutter" + std::to_string(i));
        arms.push_back(&other.CreateChild("Body").CreateChild("ArmR").transform());
        animators.push_back(&other.AddComponent<Animator>());
        animators.back()->states = {{"Cutting", clip, 1.0f}};
    }
    // Samples the clip afresh at each animator's own state time and compares with ==, not a
    // tolerance, so a pose borrowed from an animator at another time would show.
    const auto expectOwnPoses = [&](const char* when) {
        SCOPED_TRACE(when);
        for (std::size_t i = 0; i < arms.size(); ++i) {
            if (!arms[i]) continue;
            TrackSample own;
            own.Sample(clip->tracks[0], animators[i]->stateTime());
            const glm::quat q = arms[i]->localRotation();
            EXPECT_TRUE(q.x == own.unitRotation.x && q.y == own.unitRotation.y &&
                        q.z == own.unitRotation.z && q.w == own.unitRotation.w)
                << "animator " << i;
        }
    };
    for (Animator* a : animators) a->Play("Cutting");
    Run(0.25);
    // After the next 0.1 s this animator is at 0.30 s while the other three are at 0.35 s, so one
    // shared sample cannot serve all four.
    animators[3]->speed = 0.5f;  // out of step from here on
    Run(0.1);
    expectOwnPoses("in step and out of step");

    // The clip is edited in place and all four animators hold the same pointer to it. No Play
    // follows, so a sample kept from an earlier frame would still show the old -80 key.
    clip->tracks[0].rotation.keys[1].value = {-30, 0, 0};
    world.Frame(kFrame);
    expectOwnPoses("after the clip changed");

    // Only the arm goes; its animator keeps playing. The pointer is cleared so that the check
    // skips it and does not read a destroyed transform.
    world.Destroy(arms[2]->object());
    arms[2] = nullptr;
    Run(0.1);
    expectOwnPoses("after a part was destroyed");
}

TEST_F(AnimatorTest, ClipEventsFireOncePerLoopAtTheirTimes) {
    struct Case {
        const char* name;
        bool loop;
        double runFor;
        std::vector<std::pair<int, double>> want;  // argument, time since Play
    };
    // With a 0.6 s loop the events repeat at 0.7, 1.0 and 1.3 s; the next would be at 1.6 s, after
    // the 1.45 s run. Without looping only the first two come.
    const Case cases[] = {
        {"looping", true, 1.45, {{1, 0.1}, {0, 0.4}, {1, 0.7}, {0, 1.0}, {1, 1.3}}},
        {"once", false, 1.45, {{1, 0.1}, {0, 0.4}}},
    };
    for (const Case& c : cases) {
        tool->calls.clear();
        animator->states[0].clip = Swing(c.loop);
        // Cutting is still the current state when the second case begins, and playing it again
        // would not restart it. Going through Idle, which has no events, gives a fresh start.
        animator->Play("Idle");
        Run(0.1);
        const double start = world.clock().time;
        animator->Play("Cutting");
        Run(c.runFor);
        ASSERT_EQ(tool->calls.size(), c.want.size()) << c.name;
        for (std::size_t i = 0; i < c.want.size(); ++i) {
            EXPECT_EQ(tool->calls[i].argument, c.want[i].first) << c.name << " #" << i;
            // In the first frame whose step passes the event's time.
            const double late = tool->calls[i].at - start - c.want[i].second;
            // The small margins absorb rounding in the summed clock: an event due exactly on a
            // frame may fire in that frame or the next.
            EXPECT_GE(late, -1e-6) << c.name << " #" << i;
            EXPECT_LT(late, kFrame + 1e-6) << c.name << " #" << i;
        }
    }
}

TEST_F(AnimatorTest, UnhandledEventsAreReportedOncePerClip) {
    auto clip = Swing(true);
    // In 2 s the event comes up at 0.2, 0.8 and 1.4 s at least, and ToolSwitch refuses it each
    // time, yet one report is expected.
    clip->events.push_back({0.2f, "Footstep", 3});
    animator->states[0].clip = clip;
    animator->Play("Cutting");
    Run(2.0);  // several loops
    std::size_t reports = 0;
    for (const LogEntry& e : Log::Entries())
        if (e.message.find("\"Footstep\"") != std::string::npos) ++reports;
    EXPECT_EQ(reports, 1u);
    EXPECT_TRUE(
        Log::Contains(LogLevel::Warning,
                      "Animation clip \"clips/Swing\": event \"Footstep\" at 0.200000 s: no "
                      "component on \"Woodcutter\" handles it"));
}

TEST_F(AnimatorTest, UnknownStatesAndPartsAreReportedNotFatal) {
    animator->Play("Dance");
    animator->Play("Dance");
    // Counted before the Farmer plays, because it has no ToolSwitch and its clip's events could
    // add warnings of their own.
    EXPECT_EQ(Log::Count(LogLevel::Warning), 1u);
    EXPECT_EQ(animator->currentState(), "");
    Object& other = world.CreateObject("Farmer");
    auto& a = other.AddComponent<Animator>();
    a.states = {{"Cutting", Swing(true), 1.0f}};
    a.Play("Cutting");
    EXPECT_TRUE(Log::Contains(LogLevel::Error,
                              "Animation clip \"clips/Swing\": field tracks[0].path: \"Body/ArmR\" "
                              "names no child of \"Farmer\""));
    Run(0.5);  // the state plays without the missing part
    EXPECT_EQ(a.currentState(), "Cutting");
}

// Clips from content files.
class ClipContentTest : public ::testing::Test {
protected:
    // The types are registered before any file is loaded, since the JSON names components and
    // assets by type. The old root is read before it is replaced, for the destructor to restore.
    ClipContentTest() {
        RegisterUiTypes();
        RegisterAnimationTypes();
        std::filesystem::create_directories(dir / "clips");
        oldRoot = Resources::ContentRoot();
        Resources::SetContentRoot(dir.string());
    }
    ~ClipContentTest() override { Resources::SetContentRoot(oldRoot); }
    // Takes a path without its extension, in the same form as the paths given to Load and
    // LoadTemplate.
    void Write(const std::string& path, const std::string& text) {
        std::filesystem::create_directories((dir / path).parent_path());
        std::ofstream(dir / (path + ".json")) << text;
    }
    // An empty result means that the template loaded without a ContentError; any other exception
    // escapes and fails the test.
    std::string ErrorOf(const std::string& path) {
        try {
            Resources::LoadTemplate(path);
        } catch (const ContentError& e) {
            return e.what();
        }
        return "";
    }

    ::test::TempDir temp;
    // Initialised from `temp`, so it must stay declared after it; members are set up in
    // declaration order.
    std::filesystem::path dir = temp.path();
    std::string oldRoot;
};

TEST_F(ClipContentTest, ReadsAClipAsset) {
    Write("clips/Chop", R"({"type": "AnimationClip", "loop": true, "length": 0.8,
        "tracks": [{"path": "Body/ArmR", "rotation": [[0, [0, 0, 0]], [0.4, [-80, 0, 0]]]}],
        "events": [{"time": 0.3, "handler": "EnableTool", "argument": 1}]})");
    auto clip = Resources::Load<AnimationClip>("clips/Chop");
    ASSERT_EQ(clip->tracks.size(), 1u);
    EXPECT_TRUE(clip->loop);
    EXPECT_FLOAT_EQ(clip->tracks[0].rotation.keys[1].value.x, -80.0f);
    EXPECT_EQ(clip->events[0].handler, "EnableTool");
    EXPECT_EQ(clip->Problem(), "");
}

TEST_F(ClipContentTest, BadClipsAndSpritesNameFileObjectAndField) {
    // The second key's time, 0.2, is below the first's 0.5, so the error has to point at
    // position[1].
    Write("clips/Backwards", R"({"type": "AnimationClip", "length": 1,
        "tracks": [{"path": "A", "position": [[0.5, [0, 0, 0]], [0.2, [1, 0, 0]]]}]})");
    Write("templates/Bad", R"({"name": "Worker", "children": [{"name": "Model",
        "components": [{"type": "Animator", "states": [{"name": "Run", "clip": {"asset": "clips/Backwards"}}]}]}]})");
    Write("templates/Missing", R"({"name": "Worker", "components": [{"type": "Animator",
        "states": [{"name": "Run", "clip": {"asset": "clips/Nowhere"}}]}]})");
    Write("templates/NoIcon", R"({"name": "Bar", "children": [{"name": "IconImage",
        "components": [{"type": "RectTransform"}, {"type": "Image", "sprite": {"sprite": "icons/nothing"}}]}]})");
    struct Case {
        const char* path;
        std::vector<std::string> mentions;
    };
    // In the first case the fault lies in the clip but is met through the template, so the message
    // must name both files, the object's path and the field in each. The mentions are matched as
    // substrings, in any order.
    const Case cases[] = {
        {"templates/Bad",
         {"Bad.json", "Worker/Model", "states[0].clip", "Backwards.json", "tracks[0].position[1]",
          "rising time order"}},
        {"templates/Missing", {"Missing.json", "Worker", "states[0].clip", "Nowhere.json"}},
        {"templates/NoIcon", {"NoIcon.json", "Bar/IconImage", "sprite", "icons/nothing"}},
    };
    for (const Case& c : cases) {
        const std::string error = ErrorOf(c.path);
        for (const std::string& m : c.mentions)
            EXPECT_NE(error.find(m), std::string::npos)
                << c.path << ": " << error << " lacks " << m;
    }
}

}  // namespace animator_test
}  // namespace engine::test

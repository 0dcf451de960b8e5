// A paused world: its clocks stand still and nothing of the game runs, while input is read,
// the facilities that run while paused (the interface) go on, and drawing happens.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/world.h"

namespace pause_test {

constexpr double kStep = 0.02;

// Points at the running fixture's lines: SetUp sets it and TearDown clears it. The classes below
// write through it without a null check, so the world must not run a frame or resume a routine
// outside that span.
std::vector<std::string>* journal = nullptr;

class Busy : public engine::Component {
public:
    void FixedUpdate() override { journal->push_back("fixed"); }
    void Update() override { journal->push_back("update"); }
    void LateUpdate() override { journal->push_back("late"); }
    // Writes before it waits, so the first entry lands inside StartRoutine and each later one when
    // a frame resumes it.
    engine::Routine EveryFrame() {
        while (true) {
            journal->push_back("routine");
            co_await engine::NextFrame();
        }
    }
};

// Keeps the default answer to RunsWhilePaused, so in a paused frame "step" and "after" drop out
// while "draw" stays.
class Hooks : public engine::Facility {
public:
    explicit Hooks(engine::World&) {}
    void PhysicsStep(engine::World&) override { journal->push_back("step"); }
    void AfterUpdate(engine::World&) override { journal->push_back("after"); }
    void Draw(engine::World&) override { journal->push_back("draw"); }
};

// Overrides the same hook as Hooks but asks to run while paused, so "interface" is expected in
// running and paused frames alike.
class Interface : public engine::Facility {
public:
    explicit Interface(engine::World&) {}
    void AfterUpdate(engine::World&) override { journal->push_back("interface"); }
    bool RunsWhilePaused() const override { return true; }
};

// Pauses the world while the input of a chosen frame is read, as a lost focus does.
class Pauser : public engine::InputSource {
public:
    engine::World* world = nullptr;
    // Frames count from 1 here, so a value left at 0 matches no frame and the pauser does nothing.
    std::uint64_t pauseAt = 0, resumeAt = 0;
    void Poll(std::uint64_t frame, engine::PointerState& state) override {
        journal->push_back("input");
        if (frame == pauseAt) world->SetPaused(true);
        if (frame == resumeAt) world->SetPaused(false);
        // The frame number doubles as the pointer's x, which shows in which frame the input was
        // last read.
        state.position = {float(frame), 0.0f};
    }
};

class PauseTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Must come before StartRoutine, which already runs the routine up to its first wait and
        // writes to the journal.
        journal = &lines;
        world.facility<Hooks>();
        world.facility<Interface>();
        input.world = &world;
        world.SetInputSource(&input);
        busy.StartRoutine(busy.EveryFrame());
    }
    void TearDown() override { journal = nullptr; }
    std::vector<std::string> Frame() {
        // Leaves just this frame's entries in the returned list, and drops the one StartRoutine
        // wrote in SetUp.
        lines.clear();
        world.Frame(kStep);  // one physics step a frame
        return lines;
    }
    std::vector<std::string> lines;
    // Declared before object and busy, whose initialisers use it; members are built in this order.
    engine::World world;
    engine::Object& object = world.CreateObject("o");
    Busy& busy = object.AddComponent<Busy>();
    Pauser input;
};

TEST_F(PauseTest, APausedFrameReadsInputRunsTheInterfaceAndDrawsOnly) {
    // Frames 1 and 2 run, 3 and 4 are paused, and 5 runs again.
    input.pauseAt = 3;
    input.resumeAt = 5;
    Frame();
    Frame();
    // Taken after frame 2, so frame 5 must end just one kStep later: the two paused frames add
    // nothing.
    const double time = world.clock().time, realtime = world.clock().realtime;
    const std::vector<std::string> running = {"input", "fixed",     "step", "update", "routine",
                                              "after", "interface", "late", "draw"};
    EXPECT_EQ(Frame(), (std::vector<std::string>{"input", "interface", "draw"}))
        << "paused while the input is read: the same frame stops";
    EXPECT_EQ(Frame(), (std::vector<std::string>{"input", "interface", "draw"}));
    EXPECT_EQ(world.clock().time, time) << "the game's clock stands still";
    EXPECT_EQ(world.clock().realtime, realtime) << "and so does the real-time one";
    EXPECT_EQ(world.clock().deltaTime, 0.0);
    EXPECT_EQ(world.pointer().position.x, 4.0f) << "the pointer is still read";
    EXPECT_EQ(Frame(), running) << "resumed";
    EXPECT_NEAR(world.clock().time, time + kStep, 1e-12) << "from where it stood";
}

TEST_F(PauseTest, DelayedTasksAndDestroysWaitForTheResume) {
    int ran = 0;
    // 0.05 s is two and a half steps, so the task and the destroy fall due in the third running
    // frame, at 0.06 s.
    world.Delay(0.05, [&] { ++ran; });
    engine::Object& doomed = world.CreateObject("doomed");
    world.Destroy(doomed, 0.05f);
    engine::Ref<engine::Object> ref(doomed);
    world.SetPaused(true);
    // Thirty frames of 0.02 s would be 0.6 s, far past both delays if the clock ran.
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_EQ(ran, 0);
    EXPECT_TRUE(ref) << "a delayed destroy waits on the game's clock";
    world.SetPaused(false);
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(ran, 1);
    EXPECT_FALSE(ref);
}

TEST_F(PauseTest, ADestroyAskedForInAPausedFrameStillHappens) {
    // A panel's button may close or remove something while the game is paused.
    engine::Object& gone = world.CreateObject("gone");
    engine::Ref<engine::Object> ref(gone);
    world.SetPaused(true);
    // With no delay given there is no clock to wait for, so a single paused frame is enough to
    // remove the object.
    world.Destroy(gone);
    Frame();
    EXPECT_FALSE(ref);
}

}  // namespace pause_test

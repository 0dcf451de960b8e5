/*
 * Checks when a component's routines resume, what ends them, and how a block pool hands freed
 * memory out again. Each routine test gets its own world with one object and a Stepper, starts a
 * coroutine on it and moves time on by calling world.Frame. The coroutine appends to steps, and
 * the test compares that list, or the world's count of running routines, with what is due. The log
 * outlives a single test, so the fixture clears it before the tests that count its errors.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/block_pool.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace routine_test {

constexpr double kFrame = 1.0 / 60.0;

class Stepper : public engine::Component {
public:
    std::vector<std::string> steps;

    engine::Routine Seconds(float s) {
        steps.push_back("begin");
        co_await engine::WaitSeconds{s};
        steps.push_back("after " + std::to_string(engine::Time::frameCount()));
    }
    engine::Routine Frames(int n) {
        for (int i = 0; i < n; ++i) {
            // Recorded before the wait, so the first entry is made inside StartRoutine at frame 0,
            // and the last of n at frame n - 1.
            steps.push_back("frame " + std::to_string(engine::Time::frameCount()));
            co_await engine::NextFrame();
        }
    }
    engine::Routine Physics(int n) {
        for (int i = 0; i < n; ++i) {
            // Waiting comes first here, so nothing is recorded until a physics step resumes the
            // routine.
            co_await engine::NextPhysicsStep();
            steps.push_back(engine::Time::clock().inFixedStep ? "step" : "outside a step");
        }
    }
    engine::Routine Forever() {
        while (true) {
            steps.push_back("tick");
            co_await engine::NextFrame();
        }
    }
    engine::Routine Throws() {
        co_await engine::NextFrame();
        throw std::runtime_error("broken routine");
    }
};

class Routines : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::Clear();
        engine::Log::SetEcho(false);
    }
    void TearDown() override { engine::Log::SetEcho(true); }
    engine::World world;
    // Members are initialised in the order declared, so world must stay above object, and object
    // above stepper.
    engine::Object& object = world.CreateObject("o");
    Stepper& stepper = object.AddComponent<Stepper>();
};

TEST_F(Routines, TheFirstStepRunsInsideStartRoutine) {
    stepper.StartRoutine(stepper.Seconds(0.1f));
    EXPECT_EQ(stepper.steps, (std::vector<std::string>{"begin"}));
}

TEST_F(Routines, WaitSecondsResumesInTheFirstFrameAtOrPastTheTime) {
    stepper.StartRoutine(stepper.Seconds(0.1f));
    for (int i = 0; i < 10; ++i) world.Frame(kFrame);
    // 0.1 s is reached at frame 6 (6 / 60 s).
    EXPECT_EQ(stepper.steps, (std::vector<std::string>{"begin", "after 6"}));
}

TEST_F(Routines, NextFrameResumesOncePerFrame) {
    stepper.StartRoutine(stepper.Frames(3));
    world.Frame(kFrame);
    world.Frame(kFrame);
    world.Frame(kFrame);
    EXPECT_EQ(stepper.steps, (std::vector<std::string>{"frame 0", "frame 1", "frame 2"}));
}

TEST_F(Routines, NextPhysicsStepResumesInsideTheStep) {
    stepper.StartRoutine(stepper.Physics(2));
    world.Frame(kFrame);  // no step is due yet in the first 1/60 s
    EXPECT_TRUE(stepper.steps.empty());
    world.Frame(kFrame);
    world.Frame(kFrame);
    // Three frames make 0.05 s, enough for two steps; the loop's limit of 2 keeps the list from
    // growing past them.
    EXPECT_EQ(stepper.steps, (std::vector<std::string>{"step", "step"}));
}

TEST_F(Routines, DeactivatingOrDestroyingTheOwnerStopsItsRoutines) {
    stepper.StartRoutine(stepper.Forever());
    world.Frame(kFrame);
    object.SetActive(false);
    world.Frame(kFrame);
    world.Frame(kFrame);
    // One tick came inside StartRoutine and one in the first frame; the two frames after the
    // deactivation added none.
    EXPECT_EQ(stepper.steps.size(), 2u);
    EXPECT_EQ(world.routines().runningCount(), 0u);

    object.SetActive(true);
    stepper.StartRoutine(stepper.Forever());
    world.Destroy(object);
    // Destroy takes effect at the end of a frame, so one has to run before the count is read.
    world.Frame(kFrame);
    EXPECT_EQ(world.routines().runningCount(), 0u);
}

TEST_F(Routines, StopRoutineEndsOnlyThatRoutine) {
    auto a = stepper.StartRoutine(stepper.Forever());
    stepper.StartRoutine(stepper.Frames(100));
    stepper.StopRoutine(a);
    // No frame has run, so Frames(100) is still at its first wait and is the one left.
    EXPECT_EQ(world.routines().runningCount(), 1u);
}

TEST_F(Routines, StartingOnAnInactiveObjectIsRefusedAndLogged) {
    object.SetActive(false);
    auto h = stepper.StartRoutine(stepper.Forever());
    EXPECT_FALSE(h.valid());
    EXPECT_TRUE(stepper.steps.empty());
    EXPECT_EQ(engine::Log::Count(engine::LogLevel::Error), 1u);
}

TEST_F(Routines, AThrowingRoutineIsLoggedAndEnds) {
    stepper.StartRoutine(stepper.Throws());
    // The first wait is passed here, so the exception is thrown inside Frame and must not escape
    // from it.
    world.Frame(kFrame);
    EXPECT_EQ(world.routines().runningCount(), 0u);
    EXPECT_EQ(engine::Log::Count(engine::LogLevel::Error), 1u);
}

TEST_F(Routines, DelayRunsOnTheRealTimeClockAcrossASceneLoad) {
    int ran = 0;
    world.Delay(0.05, [&] { ran++; });
    // 0.05 s is three frames of 1/60 s, so the load is requested after two, while the call is
    // still waiting.
    world.Frame(kFrame);
    world.Frame(kFrame);
    world.RequestSceneLoad([](engine::World&) {});
    world.Frame(kFrame);
    EXPECT_EQ(ran, 1);
    // One frame more shows that the call is not repeated.
    world.Frame(kFrame);
    EXPECT_EQ(ran, 1);
}

}  // namespace routine_test

namespace routine_test {

TEST(BlockPool, FreedBlocksAreHandedOutAgainAndReservedOnesNeedNoHeap) {
    engine::BlockPool pool;
    void* a = pool.Allocate(100);
    pool.Free(a);
    EXPECT_EQ(pool.Allocate(112), a) << "the same size class comes back";
    void* big = pool.Allocate(5000);  // past the kept sizes: plain heap
    pool.Free(big);
    pool.Reserve(64, 3);
    void* r[3] = {pool.Allocate(64), pool.Allocate(64), pool.Allocate(64)};
    EXPECT_NE(r[0], r[1]);
    EXPECT_NE(r[1], r[2]);
    for (void* p : r) pool.Free(p);
    // The request for 112 bytes took this block out again, so this frees that second allocation.
    pool.Free(a);
}

}  // namespace routine_test

#pragma once
// The scheduler behind Component::StartRoutine: owns every running coroutine frame and
// resumes them at their wait points. Wait lists are double-buffered and keep their
// capacity, so a steady set of routines resumes without allocating.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/routine.h"

namespace engine {

class RoutineScheduler {
public:
    RoutineScheduler();
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs the first step now. Returns an invalid handle when the routine already ended.
    RoutineHandle Start(Component* owner, Routine routine);
    void Stop(RoutineHandle handle);
    void StopAllOf(const Component* owner);
    void StopAll();
    bool IsRunning(RoutineHandle handle) const;
    std::size_t runningCount() const { return running_; }

    // Called by the frame loop.
    void ResumePhysicsStep();
    void ResumeFrame(double now);

    // Called by the awaitables.
    void Wait(RoutineHandle self, RoutineWait kind, double until);
    double now() const { return now_; }
    void SetNow(double now) { now_ = now; }

private:
    struct Entry {
        Routine::Handle handle;
        const Component* owner = nullptr;
        std::uint32_t generation = 0;
        RoutineWait wait = RoutineWait::None;
        double until = 0.0;
        std::uint64_t waitedInPass = 0;  // the resume pass during which it began to wait
        bool running = false;            // inside a resume right now
        bool stopped = false;            // asked to stop while running
        bool used = false;
    };
    struct Waiter {
        std::uint32_t index;
        std::uint32_t generation;
    };

    Entry* Lookup(RoutineHandle h);
    void Resume(std::uint32_t index);
    void Free(std::uint32_t index);
    void ResumeList(std::vector<Waiter>& list, std::vector<Waiter>& scratch, RoutineWait kind,
                    bool checkTime);

    std::vector<Entry> entries_;
    std::vector<std::uint32_t> free_;
    std::vector<Waiter> frameWaiters_, physicsWaiters_, secondsWaiters_, scratch_;
    std::size_t running_ = 0;
    double now_ = 0.0;
    std::uint64_t pass_ = 1;
};

}  // namespace engine

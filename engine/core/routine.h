#pragma once
// Routines: C++20 coroutines that run on the main thread between frames.
//
//   Routine Blink(Light& light) {
//       while (true) {
//           light.SetEnabled(!light.enabled());
//           co_await WaitSeconds{0.5f};
//       }
//   }
//   component.StartRoutine(Blink(light));
//
// The first step runs at once inside StartRoutine. A routine waits for
//   WaitSeconds{s}      s seconds of simulated game time (resumed after Update)
//   NextFrame()         the next frame (resumed after Update)
//   NextPhysicsStep()   the next physics step (resumed after contacts are delivered)
// and stops when its owner's object is deactivated or destroyed, or by StopRoutine. A
// routine that throws is logged and ends.

#include <cstddef>
#include <cstdint>
#include <exception>
#include <utility>

#include "engine/core/coroutine.h"

namespace engine {

class Component;
class RoutineScheduler;

struct RoutineHandle {
    std::uint32_t index = UINT32_MAX;
    std::uint32_t generation = 0;
    bool valid() const { return index != UINT32_MAX; }
    bool operator==(const RoutineHandle&) const = default;
};

class Routine {
public:
    struct promise_type {
        RoutineScheduler* scheduler = nullptr;
        RoutineHandle self;

        Routine get_return_object() {
            return Routine(coro::coroutine_handle<promise_type>::from_promise(*this));
        }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception();
        // Frames come from a pool: starting a routine in a running game does not reach
        // the heap once a routine of that size has run before.
        static void* operator new(std::size_t size);
        static void operator delete(void* frame) noexcept;
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    // Hands the coroutine over to a scheduler.
    Handle Release() { return std::exchange(handle_, {}); }

private:
    Handle handle_;
};

enum class RoutineWait : std::uint8_t { None, Frame, PhysicsStep, Seconds };

// Awaitables. They only work inside a Routine.
struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct NextPhysicsStep {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

}  // namespace engine

#pragma once
// Clocks of the current world. Headless, every clock (the real-time one included) is the
// simulated clock, so a run repeats exactly for the same seed and input.

#include <cstdint>

namespace engine {

struct Clock {
    double time = 0.0;       // game time at the start of this frame
    double deltaTime = 0.0;  // this frame's step
    double fixedTime = 0.0;  // time of the current or last physics step
    double fixedDeltaTime = 0.02;
    double realtime = 0.0;  // seconds since start: wall clock windowed, simulated headless
    std::uint64_t frameCount = 0;
    bool inFixedStep = false;  // inside FixedUpdate or contact delivery
};

class Time {
public:
    // Inside a physics step these give the physics step's values, as FixedUpdate expects.
    static float deltaTime();
    static float time();
    static float fixedDeltaTime();
    static float realtimeSinceStartup();
    static std::uint64_t frameCount();
    static const Clock& clock();
};

}  // namespace engine

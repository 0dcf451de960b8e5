#pragma once
// FramePacer: the frame-rate cap (`--fps N`, 60 by default; the battery saver lowers it to
// 30). The app asks it, after a frame is shown, to sleep until the next frame is due; it
// sleeps on the system's timer and never spins.
//
// A facility of the world, so the game's settings can switch the battery saver:
//     world.facility<FramePacer>().SetBatterySaver(true);
//
// Frames are due on a grid of 1/cap seconds from the first one; a frame that comes late
// moves the grid instead of making the next frames hurry to catch up.

#include <chrono>
#include <cstdint>

#include "engine/core/facility.h"

namespace engine {

class World;

class FramePacer : public Facility {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr int kDefaultCap = 60;
    static constexpr int kBatterySaverCap = 30;
    static constexpr int kHiddenCap = 5;  ///< minimised or in the background: barely awake

    explicit FramePacer(World&) {}

    // [frames/s] >= 1; 0 lifts the cap (the loop runs as fast as it can).
    void SetCap(int framesPerSecond) { cap_ = framesPerSecond < 0 ? 0 : framesPerSecond; }
    int cap() const { return cap_; }
    void SetBatterySaver(bool on) { batterySaver_ = on; }
    bool batterySaver() const { return batterySaver_; }
    // Nobody can see the game (minimised, in the background): a few frames a second keep
    // it answering its events and spare the battery.
    void SetHidden(bool hidden) { hidden_ = hidden; }
    bool hidden() const { return hidden_; }
    // The cap that holds now: the lowest of the cap, the battery saver's and the hidden
    // one that apply; an uncapped run (0) stays uncapped.
    int EffectiveCap() const;

    // Sleeps until the next frame is due (NextDue from now). Returns the seconds slept.
    double WaitForNextFrame();
    // The pacer's decision for a frame shown at `now`: when the next one is due (`now`
    // itself when it is due at once: uncapped, or late by a frame or more). Moves the grid.
    Clock::time_point NextDue(Clock::time_point now);
    // The grid starts again from now (after a pause, a scene load).
    void Restart() { started_ = false; }

    std::uint64_t frames() const { return frames_; }
    double sleptSeconds() const { return slept_; }

private:
    int cap_ = kDefaultCap;
    bool batterySaver_ = false;
    bool hidden_ = false;
    bool started_ = false;
    Clock::time_point due_;
    std::uint64_t frames_ = 0;
    double slept_ = 0.0;
};

}  // namespace engine

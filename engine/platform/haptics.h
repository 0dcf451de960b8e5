#pragma once
// Haptics: short vibrations through SDL's haptic devices (a phone's vibrator, a game
// pad's rumble). A facility of the world; without a device it does nothing, so the game
// may ask for a pulse anywhere.
//
//     world.facility<Haptics>().Pulse(0.4f, 30);

#include <cstdint>

#include "engine/core/facility.h"

struct _SDL_Haptic;

namespace engine {

class World;

class Haptics : public Facility {
public:
    // Opens the first haptic device that can rumble, if there is one.
    explicit Haptics(World& world);
    ~Haptics() override;
    Haptics(const Haptics&) = delete;
    Haptics& operator=(const Haptics&) = delete;

    // A vibration of `strength` 0..1 for `milliseconds`; nothing without a device or
    // while switched off.
    void Pulse(float strength, std::uint32_t milliseconds);
    void SetEnabled(bool on) { enabled_ = on; }
    bool enabled() const { return enabled_; }
    bool present() const { return device_ != nullptr; }
    std::uint64_t pulses() const { return pulses_; }  // given while on, with or without a device

private:
    _SDL_Haptic* device_ = nullptr;
    bool subsystem_ = false;
    bool enabled_ = true;
    std::uint64_t pulses_ = 0;
};

}  // namespace engine

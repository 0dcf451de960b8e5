/*
 * Finds one device that can rumble, holds it open for the object's lifetime and plays pulses on
 * it, clamping their strength.
 */
#include "engine/platform/haptics.h"

#include <algorithm>

#include "engine/platform/sdl_library.h"

namespace engine {

Haptics::Haptics(World&) {
    // Without SDL there is nothing to rumble: the pulses are counted all the same.
    if (!LoadSdl() || Sdl().InitSubSystem(SDL_INIT_HAPTIC) != 0) return;
    subsystem_ = true;
    for (int i = 0; i < Sdl().NumHaptics() && !device_; ++i) {
        SDL_Haptic* h = Sdl().HapticOpen(i);
        if (!h) continue;
        // A device that opens but cannot rumble is closed at once, and the search goes on.
        if (Sdl().HapticRumbleSupported(h) == SDL_TRUE && Sdl().HapticRumbleInit(h) == 0)
            device_ = h;
        else
            Sdl().HapticClose(h);
    }
}

Haptics::~Haptics() {
    if (device_) Sdl().HapticClose(device_);
    // Balances the constructor's InitSubSystem, after the device is closed.
    if (subsystem_) Sdl().QuitSubSystem(SDL_INIT_HAPTIC);
}

void Haptics::Pulse(float strength, std::uint32_t milliseconds) {
    if (!enabled_) return;
    ++pulses_;
    if (device_) Sdl().HapticRumblePlay(device_, std::clamp(strength, 0.0f, 1.0f), milliseconds);
}

}  // namespace engine

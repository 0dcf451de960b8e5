/*
 * Looks for a rumble-capable device once at construction, holds it open for the object's life and
 * plays pulses of clamped strength on it.
 */
#include "engine/platform/haptics.h"

#include <SDL.h>

#include <algorithm>

namespace engine {

Haptics::Haptics(World&) {
    if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) return;
    subsystem_ = true;
    for (int i = 0; i < SDL_NumHaptics() && !device_; ++i) {
        SDL_Haptic* h = SDL_HapticOpen(i);
        if (!h) continue;
        if (SDL_HapticRumbleSupported(h) == SDL_TRUE && SDL_HapticRumbleInit(h) == 0)
            device_ = h;
        else
            SDL_HapticClose(h);
    }
}

Haptics::~Haptics() {
    // The device is closed before the subsystem it belongs to, and the quit is paired with a
    // successful init.
    if (device_) SDL_HapticClose(device_);
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_HAPTIC);
}

void Haptics::Pulse(float strength, std::uint32_t milliseconds) {
    if (!enabled_) return;
    ++pulses_;
    if (device_) SDL_HapticRumblePlay(device_, std::clamp(strength, 0.0f, 1.0f), milliseconds);
}

}  // namespace engine

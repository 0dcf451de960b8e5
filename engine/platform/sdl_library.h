// SdlLibrary: SDL's functions, the library mapped into the process the first time something
// asks for them (the window, its events, the sound device, the rumble). A run that needs none
// of them (headless, without sound) never loads SDL nor the fifty libraries SDL brings (X,
// Wayland, the sound servers, D-Bus): some 4 ms of every such start. The browser's build
// links SDL into the program, so there the functions are SDL's own from the start.
// Include only in .cpp files (it includes SDL's header).
#pragma once

#include <SDL.h>

#include <string>

namespace engine {

// The SDL functions the engine calls, each named as SDL names it without the "SDL_".
struct SdlFunctions {
    decltype(&::SDL_CloseAudioDevice) CloseAudioDevice = nullptr;
    decltype(&::SDL_CreateWindow) CreateWindow = nullptr;
    decltype(&::SDL_DestroyWindow) DestroyWindow = nullptr;
    decltype(&::SDL_GL_CreateContext) GL_CreateContext = nullptr;
    decltype(&::SDL_GL_DeleteContext) GL_DeleteContext = nullptr;
    decltype(&::SDL_GL_GetAttribute) GL_GetAttribute = nullptr;
    decltype(&::SDL_GL_GetDrawableSize) GL_GetDrawableSize = nullptr;
    decltype(&::SDL_GL_GetProcAddress) GL_GetProcAddress = nullptr;
    decltype(&::SDL_GL_SetAttribute) GL_SetAttribute = nullptr;
    decltype(&::SDL_GL_SetSwapInterval) GL_SetSwapInterval = nullptr;
    decltype(&::SDL_GL_SwapWindow) GL_SwapWindow = nullptr;
    decltype(&::SDL_GetCurrentAudioDriver) GetCurrentAudioDriver = nullptr;
    decltype(&::SDL_GetError) GetError = nullptr;
    decltype(&::SDL_GetWindowSize) GetWindowSize = nullptr;
    decltype(&::SDL_HapticClose) HapticClose = nullptr;
    decltype(&::SDL_HapticOpen) HapticOpen = nullptr;
    decltype(&::SDL_HapticRumbleInit) HapticRumbleInit = nullptr;
    decltype(&::SDL_HapticRumblePlay) HapticRumblePlay = nullptr;
    decltype(&::SDL_HapticRumbleSupported) HapticRumbleSupported = nullptr;
    decltype(&::SDL_InitSubSystem) InitSubSystem = nullptr;
    decltype(&::SDL_LockAudioDevice) LockAudioDevice = nullptr;
    decltype(&::SDL_NumHaptics) NumHaptics = nullptr;
    decltype(&::SDL_OpenAudioDevice) OpenAudioDevice = nullptr;
    decltype(&::SDL_PauseAudioDevice) PauseAudioDevice = nullptr;
    decltype(&::SDL_PollEvent) PollEvent = nullptr;
    decltype(&::SDL_QuitSubSystem) QuitSubSystem = nullptr;
    decltype(&::SDL_SetHint) SetHint = nullptr;
    decltype(&::SDL_UnlockAudioDevice) UnlockAudioDevice = nullptr;
    decltype(&::SDL_WasInit) WasInit = nullptr;
    decltype(&::SDL_getenv) getenv = nullptr;
};

// SDL's functions, loading the library on the first call (from any thread; later calls
// return the same table). Null when SDL cannot be loaded or lacks one of them, with `why`
// set to the reason when given.
const SdlFunctions* LoadSdl(std::string* why = nullptr);

// The same, throwing PlatformError (engine/platform/window.h) when SDL cannot be loaded.
const SdlFunctions& Sdl();

// Whether SDL is in the process yet (a run without a window or sound never loads it).
bool SdlLoaded();

}  // namespace engine

/*
 * Fills one table of SDL function pointers per process and hands out that same table to callers.
 * LoadSdl runs Load inside a function-local static, so the first caller does the work and callers
 * on other threads wait for it to finish. A failure is kept like a success: later calls report the
 * same reason and do not try again. Sdl wraps LoadSdl and turns the failure into a PlatformError.
 */
#include "engine/platform/sdl_library.h"

#include <atomic>
#include <utility>

#if !defined(__EMSCRIPTEN__)
#include <dlfcn.h>
#endif

#include "engine/platform/window.h"

namespace engine {

namespace {

// The library's name as its package installs it for programs (the run-time name its
// development files link against).
constexpr const char* kSdlLibrary = "libSDL2-2.0.so.0";

// Result of the one load. When `ok` is false the table may be partly filled, so LoadSdl gives it
// out only when `ok` is true.
struct Loaded {
    SdlFunctions functions;
    bool ok = false;
    std::string why;
};

// Kept apart from the static in LoadSdl, so that SdlLoaded can ask without starting the load
// itself.
std::atomic<bool> loaded{false};

#if defined(__EMSCRIPTEN__)
// Linked into the program: SDL's own functions, in the order of SdlFunctions.
Loaded Load() {
    Loaded l;
    // The initialiser goes by position. Entries of the same type, such as SDL_LockAudioDevice and
    // SDL_UnlockAudioDevice, could change places without a compile error, so a new field needs its
    // entry at the matching place.
    l.functions = SdlFunctions{
        &::SDL_CloseAudioDevice,  &::SDL_CreateWindow,       &::SDL_DestroyWindow,
        &::SDL_GL_CreateContext,  &::SDL_GL_DeleteContext,   &::SDL_GL_GetAttribute,
        &::SDL_GL_GetDrawableSize, &::SDL_GL_GetProcAddress, &::SDL_GL_SetAttribute,
        &::SDL_GL_SetSwapInterval, &::SDL_GL_SwapWindow,     &::SDL_GetCurrentAudioDriver,
        &::SDL_GetError,          &::SDL_GetWindowSize,      &::SDL_HapticClose,
        &::SDL_HapticOpen,        &::SDL_HapticRumbleInit,   &::SDL_HapticRumblePlay,
        &::SDL_HapticRumbleSupported, &::SDL_InitSubSystem,  &::SDL_LockAudioDevice,
        &::SDL_NumHaptics,        &::SDL_OpenAudioDevice,    &::SDL_PauseAudioDevice,
        &::SDL_PollEvent,         &::SDL_QuitSubSystem,      &::SDL_SetHint,
        &::SDL_UnlockAudioDevice, &::SDL_WasInit,            &::SDL_getenv,
    };
    l.ok = true;
    return l;
}
#else
// F comes from the slot, so the pointer gets the type SDL's header declares. Nothing checks that
// `name` belongs to that slot.
template <class F>
void Bind(F& slot, const char* name, void* library, std::string& why) {
    // After the first missing function the remaining calls do nothing, so `why` names that one and
    // is not overwritten.
    if (!why.empty()) return;
    slot = reinterpret_cast<F>(dlsym(library, name));
    if (!slot) why = std::string(kSdlLibrary) + " has no " + name;
}

Loaded Load() {
    Loaded l;
    // Kept for the whole process: SDL's threads and the driver it loads outlive every caller.
    // Its functions (and its libraries') are bound as they are first called, as they were
    // when the program was linked against it.
    void* library = dlopen(kSdlLibrary, RTLD_LAZY | RTLD_LOCAL);
    if (!library) {
        // Read right after the failed dlopen, as another dl call could replace the message.
        // dlerror may return null, which std::string must not be given.
        const char* error = dlerror();
        l.why = std::string("cannot load SDL (") + kSdlLibrary + "): " + (error ? error : "?");
        return l;
    }
    SdlFunctions& f = l.functions;
    std::string& why = l.why;
    Bind(f.CloseAudioDevice, "SDL_CloseAudioDevice", library, why);
    Bind(f.CreateWindow, "SDL_CreateWindow", library, why);
    Bind(f.DestroyWindow, "SDL_DestroyWindow", library, why);
    Bind(f.GL_CreateContext, "SDL_GL_CreateContext", library, why);
    Bind(f.GL_DeleteContext, "SDL_GL_DeleteContext", library, why);
    Bind(f.GL_GetAttribute, "SDL_GL_GetAttribute", library, why);
    Bind(f.GL_GetDrawableSize, "SDL_GL_GetDrawableSize", library, why);
    Bind(f.GL_GetProcAddress, "SDL_GL_GetProcAddress", library, why);
    Bind(f.GL_SetAttribute, "SDL_GL_SetAttribute", library, why);
    Bind(f.GL_SetSwapInterval, "SDL_GL_SetSwapInterval", library, why);
    Bind(f.GL_SwapWindow, "SDL_GL_SwapWindow", library, why);
    Bind(f.GetCurrentAudioDriver, "SDL_GetCurrentAudioDriver", library, why);
    Bind(f.GetError, "SDL_GetError", library, why);
    Bind(f.GetWindowSize, "SDL_GetWindowSize", library, why);
    Bind(f.HapticClose, "SDL_HapticClose", library, why);
    Bind(f.HapticOpen, "SDL_HapticOpen", library, why);
    Bind(f.HapticRumbleInit, "SDL_HapticRumbleInit", library, why);
    Bind(f.HapticRumblePlay, "SDL_HapticRumblePlay", library, why);
    Bind(f.HapticRumbleSupported, "SDL_HapticRumbleSupported", library, why);
    Bind(f.InitSubSystem, "SDL_InitSubSystem", library, why);
    Bind(f.LockAudioDevice, "SDL_LockAudioDevice", library, why);
    Bind(f.NumHaptics, "SDL_NumHaptics", library, why);
    Bind(f.OpenAudioDevice, "SDL_OpenAudioDevice", library, why);
    Bind(f.PauseAudioDevice, "SDL_PauseAudioDevice", library, why);
    Bind(f.PollEvent, "SDL_PollEvent", library, why);
    Bind(f.QuitSubSystem, "SDL_QuitSubSystem", library, why);
    Bind(f.SetHint, "SDL_SetHint", library, why);
    Bind(f.UnlockAudioDevice, "SDL_UnlockAudioDevice", library, why);
    Bind(f.WasInit, "SDL_WasInit", library, why);
    Bind(f.getenv, "SDL_getenv", library, why);
    // `why` is still empty only if each Bind above found its function.
    l.ok = why.empty();
    return l;
}
#endif

}  // namespace

const SdlFunctions* LoadSdl(std::string* why) {
    static const Loaded sdl = [] {
        Loaded l = Load();
        // Stored after Load has returned; the release pairs with the acquire in SdlLoaded.
        loaded.store(true, std::memory_order_release);
        return l;
    }();
    // On success the caller's string is left untouched.
    if (!sdl.ok && why) *why = sdl.why;
    return sdl.ok ? &sdl.functions : nullptr;
}

const SdlFunctions& Sdl() {
    std::string why;
    if (const SdlFunctions* f = LoadSdl(&why)) return *f;
    throw PlatformError(why);
}

bool SdlLoaded() {
    return loaded.load(std::memory_order_acquire);
}

}  // namespace engine

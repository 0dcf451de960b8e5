/*
 * Opens a window with a GL context through the table from Sdl(), checks that the driver gave the
 * wanted API and version, and takes both down again. Open starts events, then video, then sets the
 * GL attributes, because SDL reads them while it creates the window and context. On a machine
 * without /dev/dri, DriverPreload can load the EGL driver on a second thread meanwhile; call its
 * Release once the window has its context, since the preload's own display may be all that keeps
 * the driver loaded until then.
 */
#include "engine/platform/window.h"

#include <algorithm>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string_view>
#include <thread>

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <dlfcn.h>

#include "engine/platform/gl.h"
#include "engine/platform/sdl_library.h"

namespace engine {

// Open fills this step by step and ~Window tests each handle, so an exception halfway through Open
// frees just what was made.
struct Window::State {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    GlApi api = GlApi::Core;
};

namespace {

// No GPU: the GL driver is a software one.
bool SoftwareGl() {
    // The overload with an error code does not throw. If the path cannot be examined, exists gives
    // false and the machine counts as one without a GPU.
    std::error_code error;
    return !std::filesystem::exists("/dev/dri", error);
}

void StartSdlEvents() {
    // Makes repeated calls harmless: both StartEvents and InitVideo come through here.
    if (Sdl().WasInit(SDL_INIT_EVENTS)) return;
    // A touch makes no extra mouse events: the input source reads fingers itself.
    Sdl().SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    if (Sdl().InitSubSystem(SDL_INIT_EVENTS) != 0)
        throw PlatformError(std::string("cannot start SDL events: ") + Sdl().GetError());
}

void InitVideo() {
    StartSdlEvents();
    if (Sdl().WasInit(SDL_INIT_VIDEO)) return;
    // The hints go before InitSubSystem, because the video driver reads them as it starts.
    Sdl().SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
    // On X without a GPU, the context comes by EGL: SDL's GLX set-up opens a throwaway
    // window and context to read the extensions, which costs Mesa's software rasteriser
    // some 20 ms. The environment's SDL_VIDEO_X11_FORCE_EGL still decides when set.
    if (SoftwareGl()) Sdl().SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    if (Sdl().InitSubSystem(SDL_INIT_VIDEO) != 0)
        throw PlatformError(std::string("cannot start SDL video: ") + Sdl().GetError());
}

// Compares whole words, since a substring search would also accept a longer name that contains
// `name`. Looking for "A" in "AB A": the first word "AB" differs, three characters are dropped,
// and the rest "A" matches. A null list counts as empty.
bool HasExtension(const char* list, std::string_view name) {
    for (std::string_view rest = list ? list : ""; !rest.empty();) {
        const std::size_t end = std::min(rest.find(' '), rest.size());
        if (rest.substr(0, end) == name) return true;
        // The last word has no space after it, so end + 1 would pass the end; the min keeps
        // remove_prefix within range.
        rest.remove_prefix(std::min(end + 1, rest.size()));
    }
    return false;
}

}  // namespace

void Window::StartEvents() {
    StartSdlEvents();
}

// Shared by the owner and the thread, with `mutex` guarding `released`. The thread uses it through
// a raw pointer, so it must outlive the thread; ~DriverPreload joins before it is freed.
struct DriverPreload::State {
    std::thread thread;
    std::mutex mutex;
    std::condition_variable wake;
    bool released = false;

    void Run(const std::string& library) {
        void* egl = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!egl) return;
        const auto query = reinterpret_cast<PFNEGLQUERYSTRINGPROC>(dlsym(egl, "eglQueryString"));
        const auto getProc =
            reinterpret_cast<PFNEGLGETPROCADDRESSPROC>(dlsym(egl, "eglGetProcAddress"));
        // An extension function, which the library need not export by name, so it is asked of
        // eglGetProcAddress rather than dlsym.
        const auto getDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
            getProc ? getProc("eglGetPlatformDisplayEXT") : nullptr);
        const auto initialize = reinterpret_cast<PFNEGLINITIALIZEPROC>(dlsym(egl, "eglInitialize"));
        const auto terminate = reinterpret_cast<PFNEGLTERMINATEPROC>(dlsym(egl, "eglTerminate"));
        const auto releaseThread =
            reinterpret_cast<PFNEGLRELEASETHREADPROC>(dlsym(egl, "eglReleaseThread"));
        EGLDisplay display = EGL_NO_DISPLAY;
        // Querying with EGL_NO_DISPLAY lists the client extensions, known before any display
        // exists. An EGL without that feature returns null, which HasExtension takes as an empty
        // list.
        if (query && getDisplay && initialize && terminate && releaseThread &&
            HasExtension(query(EGL_NO_DISPLAY, EGL_EXTENSIONS), "EGL_MESA_platform_surfaceless")) {
            // The surfaceless platform takes no native display (EGL_DEFAULT_DISPLAY's value).
            display = getDisplay(EGL_PLATFORM_SURFACELESS_MESA, nullptr, nullptr);
            EGLint major = 0, minor = 0;
            if (display != EGL_NO_DISPLAY && !initialize(display, &major, &minor))
                display = EGL_NO_DISPLAY;
        }
        // Kept until the window's display holds the driver: letting go of the last display
        // unloads it.
        {
            std::unique_lock<std::mutex> lock(mutex);
            // The predicate covers a Release that came before this wait, as well as spurious
            // wake-ups.
            wake.wait(lock, [this] { return released; });
        }
        // The library is closed last, because both calls before it run code inside it.
        if (display != EGL_NO_DISPLAY) terminate(display);
        if (releaseThread) releaseThread();
        dlclose(egl);
    }
};

DriverPreload::DriverPreload() : state_(std::make_unique<State>()) {}

DriverPreload::~DriverPreload() {
    // Must come before the join: without it the thread could wait for `released` forever.
    Release();
    if (state_->thread.joinable()) state_->thread.join();
}

void DriverPreload::Start() {
    // A second Start does nothing while the first thread has not been joined.
    if (state_->thread.joinable() || !SoftwareGl()) return;
    // The EGL library SDL loads (the same name, so the same library).
    const char* name = Sdl().getenv("SDL_VIDEO_EGL_DRIVER");
    // Copied into a string before the thread starts, so the thread does not depend on the
    // environment's own memory. An unset or empty variable gives the default name.
    std::string library = name && *name ? name : "libEGL.so.1";
    State* state = state_.get();
    state_->thread = std::thread([state, library = std::move(library)] { state->Run(library); });
}

void DriverPreload::Release() {
    {
        // Setting the flag under the mutex keeps the notification from falling between the
        // thread's test of `released` and its going to sleep.
        std::lock_guard<std::mutex> lock(state_->mutex);
        state_->released = true;
    }
    state_->wake.notify_one();
}

std::unique_ptr<Window> Window::Open(const WindowSettings& settings) {
    if (settings.size.x <= 0 || settings.size.y <= 0)
        throw PlatformError("the window size must be positive");
    InitVideo();
    const bool es = settings.api == GlApi::Es;
    const char* wanted = es ? "OpenGL ES 3.0" : "OpenGL 3.3 core";
    Sdl().GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    Sdl().GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    Sdl().GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
    Sdl().GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    Sdl().GL_SetAttribute(SDL_GL_DEPTH_SIZE, std::max(settings.depthBits, 0));
    Sdl().GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    Sdl().GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    Sdl().GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= settings.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
    if (settings.resizable) flags |= SDL_WINDOW_RESIZABLE;

    // The constructor is private, so make_unique cannot call it.
    auto window = std::unique_ptr<Window>(new Window());
    window->state_ = std::make_unique<State>();
    State& s = *window->state_;
    // With multisampling first; a driver without it gets a plain window.
    for (const int samples : {std::max(settings.samples, 0), 0}) {
        Sdl().GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
        Sdl().GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
        s.window =
            Sdl().CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             settings.size.x, settings.size.y, flags);
        if (s.window) s.context = Sdl().GL_CreateContext(s.window);
        if (s.context || samples == 0) break;
        if (s.window) Sdl().DestroyWindow(s.window);
        s.window = nullptr;
    }
    // After a failed last pass the window is kept if it opened, so these two checks can tell a
    // missing window from a missing context.
    if (!s.window) throw PlatformError(std::string("cannot open a window: ") + Sdl().GetError());
    if (!s.context)
        throw PlatformError(std::string("no ") + wanted + " context: " + Sdl().GetError());
    // Needs a current context, which GL_CreateContext has just made.
    if (const char* missing = gl::Load())
        throw PlatformError(std::string("the OpenGL driver lacks ") + missing);
    int major = 0, minor = 0;
    gl::GetIntegerv(GL_MAJOR_VERSION, &major);
    gl::GetIntegerv(GL_MINOR_VERSION, &minor);
    const auto* version = reinterpret_cast<const char*>(gl::GetString(GL_VERSION));
    const bool gotEs = version && std::string(version).find("OpenGL ES") != std::string::npos;
    // The version is compared as one number: 3.2 gives 32 and fails the desktop's 33, 4.6 gives 46
    // and passes. If the queries set nothing, the zeros fail too.
    if (gotEs != es || major * 10 + minor < (es ? 30 : 33))
        throw PlatformError(std::string("no ") + wanted + " context: the driver gives " +
                            (version ? version : "?"));
    s.api = settings.api;
    // Adaptive vsync first, then plain vsync; neither is an error (offscreen has none).
    if (!settings.pacedByPlatform) {
        if (settings.vsync && Sdl().GL_SetSwapInterval(-1) != 0) Sdl().GL_SetSwapInterval(1);
        if (!settings.vsync) Sdl().GL_SetSwapInterval(0);
    }
    return window;
}

// The context goes before its window, and the subsystems last. A Window is made only after
// InitVideo succeeded, so Sdl() has its table and does not throw here.
Window::~Window() {
    if (!state_) return;
    if (state_->context) Sdl().GL_DeleteContext(state_->context);
    if (state_->window) Sdl().DestroyWindow(state_->window);
    Sdl().QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void Window::Present() {
    Sdl().GL_SwapWindow(state_->window);
}

glm::ivec2 Window::drawableSize() const {
    glm::ivec2 size;
    Sdl().GL_GetDrawableSize(state_->window, &size.x, &size.y);
    return size;
}

// SDL answers for the current context, so this window's context must be current.
int Window::samples() const {
    int buffers = 0, samples = 0;
    Sdl().GL_GetAttribute(SDL_GL_MULTISAMPLEBUFFERS, &buffers);
    Sdl().GL_GetAttribute(SDL_GL_MULTISAMPLESAMPLES, &samples);
    return buffers > 0 ? samples : 0;
}

glm::ivec2 Window::windowSize() const {
    glm::ivec2 size;
    Sdl().GetWindowSize(state_->window, &size.x, &size.y);
    return size;
}

std::string Window::glVersion() const {
    const auto* version = reinterpret_cast<const char*>(gl::GetString(GL_VERSION));
    return version ? version : "?";
}

std::string Window::glRenderer() const {
    const auto* renderer = reinterpret_cast<const char*>(gl::GetString(GL_RENDERER));
    return renderer ? renderer : "?";
}

std::string Window::glDescription() const {
    return glVersion() + " on " + glRenderer();
}

// Open stores the requested API only after the version check has confirmed it.
GlApi Window::api() const {
    return state_->api;
}

}  // namespace engine

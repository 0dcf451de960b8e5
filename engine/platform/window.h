#pragma once
// Window: an SDL2 window with an OpenGL 3.3 core context, or an OpenGL ES 3.0 context as
// on phones (`WindowSettings::api`); the renderer builds the same shaders for either.
//
//   auto window = Window::Open({.size = {540, 960}});   // throws PlatformError
//   ... world.Frame(dt); window->Present();
//
// High-DPI aware: the drawable may have more pixels than the window has points;
// drawableSize() is what the renderer and the pointer use.

#include <memory>
#include <stdexcept>
#include <string>

#include <glm/vec2.hpp>

namespace engine {

// The window, the GL context or SDL could not be made; the message says why.
class PlatformError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Which OpenGL the window's context speaks.
enum class GlApi {
    Core,  ///< desktop OpenGL 3.3 core profile
    Es,    ///< OpenGL ES 3.0, the phones' API
};

struct WindowSettings {
    GlApi api = GlApi::Core;
    glm::ivec2 size{540, 960};  ///< [points] > 0
    std::string title = "hamlet";
    bool visible = true;  ///< false: a hidden window (screenshots, tests)
    bool resizable = true;
    bool vsync = true;
    bool pacedByPlatform = false;  ///< the platform paces the frames (a browser's animation
                                   ///< frames): the swap interval is left as it is
    int samples = 0;    ///< multisampling per pixel of the window's buffers; 0: none. Without
                        ///< the driver's support the window opens without it. The renderer
                        ///< smooths edges itself and needs none: multisampled buffers cost
                        ///< memory (16 MiB at 540 x 960 x 4) and time to open.
    int depthBits = 0;  ///< the window's depth buffer; the renderer draws the world into
                        ///< a depth buffer of its own and needs none here.
};

class Window {
public:
    // Starts SDL's events (once per process; SDL loads its D-Bus library here). Open does it
    // too; call it first when another thread is to load libraries meanwhile (DriverPreload).
    static void StartEvents();
    // Initialises SDL's video (once per process) and opens the window with a current
    // GL 3.3 core context and its entry points loaded.
    static std::unique_ptr<Window> Open(const WindowSettings& settings);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Shows the frame just drawn (swaps buffers; waits for vsync when on).
    void Present();
    glm::ivec2 drawableSize() const;  ///< [px]
    glm::ivec2 windowSize() const;    ///< [points]
    // Samples per pixel the window got (0: no multisampling).
    int samples() const;
    // The GL_VERSION and GL_RENDERER strings of the context.
    std::string glDescription() const;
    std::string glVersion() const;   ///< GL_VERSION, e.g. "OpenGL ES 3.2 Mesa 22.3.6"
    std::string glRenderer() const;  ///< GL_RENDERER
    GlApi api() const;               ///< what the context turned out to be

private:
    Window() = default;
    struct State;
    std::unique_ptr<State> state_;
};

// Loads the GL driver on a thread of its own while the start goes on, ahead of the window:
// without a GPU the driver is a software one that brings a whole compiler, and loading and
// linking it is the slowest part of opening a window (some 25 ms). It asks EGL for a display
// of no window system, which loads the same driver library that the window's display then
// finds loaded; where there is no GPU-less driver to load, or no such display, it does
// nothing. While a library loads, a thread being started waits for it: start the preload
// after StartEvents and the threads the start needs meanwhile, and start no other until the
// window is open.
class DriverPreload {
public:
    DriverPreload();
    ~DriverPreload();  // lets the display go and waits for the thread
    DriverPreload(const DriverPreload&) = delete;
    DriverPreload& operator=(const DriverPreload&) = delete;

    void Start();
    // The window has its context (the driver stays loaded with it): the preload's display
    // is let go, on its own thread.
    void Release();

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace engine

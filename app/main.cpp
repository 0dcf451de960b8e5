// hamlet: command line, content check, headless or windowed run, run report.

#include <chrono>
#include <csignal>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>
#include <utility>

#include <malloc.h>

#include <glm/common.hpp>

#include "app/options.h"
#include "app/run_stats.h"
#include "engine/audio/audio.h"
#include "engine/audio/sound_clip.h"
#include "engine/content/resources.h"
#include "engine/content/scene_manager.h"
#include "engine/content/value.h"
#include "engine/core/allocation_counter.h"
#include "engine/core/joining_thread.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/platform/app_events.h"
#include "engine/platform/frame_pacer.h"
#include "engine/platform/haptics.h"
#include "engine/platform/png_io.h"
#include "engine/platform/scripted_input.h"
#include "engine/platform/sdl_input.h"
#include "engine/platform/window.h"
#include "engine/render/font_atlas.h"
#include "engine/render/renderer.h"
#include "engine/storage/preferences.h"
#include "engine/storage/store_lock.h"
#include "engine/ui/event_system.h"
#include "game/autoplay/autoplay.h"
#include "game/autoplay/monkey.h"
#include "game/game_report.h"
#include "game/model/save_status.h"
#include "game/register_types.h"
#include "game/settings/settings_report.h"
#include "game/support/debug_panel.h"

namespace {

constexpr double kHeadlessFrameSeconds = 1.0 / 60.0;
// A stall (a breakpoint, a dragged window) never feeds more than this to the simulation.
constexpr double kMaxFrameSeconds = 0.1;

// What a run that draws measured, for --report.
struct RenderFigures {
    const engine::Renderer* renderer = nullptr;
    const engine::Window* window = nullptr;
    std::vector<double> drawMs;
    double firstFrameMs = 0.0;  // process start to the first frame on the screen
    int samples = 0;            // multisampling the window got
};

// The process's resident size now and at its largest [MiB], from one read of
// /proc/self/status (its "VmRSS:" and "VmHWM:" lines; 0 where there is none): both come from
// the same moment, so the peak is never below the resident size, though other threads go
// on taking memory between two reads.
struct ProcessMemory {
    double residentMiB = 0.0;
    double peakMiB = 0.0;
};

ProcessMemory ReadProcessMemory() {
    ProcessMemory m;
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return m;
    char line[256];
    while (std::fgets(line, sizeof line, f)) {
        if (std::strncmp(line, "VmRSS:", 6) == 0) m.residentMiB = std::atof(line + 6) / 1024.0;
        if (std::strncmp(line, "VmHWM:", 6) == 0) m.peakMiB = std::atof(line + 6) / 1024.0;
    }
    std::fclose(f);
    return m;
}

// Where the start went, phase by phase [ms], in the order they ran, and the process's
// resident size at the end of each [MiB].
struct Startup {
    struct Phase {
        const char* name;
        double ms;
        double residentMiB;
    };
    std::vector<Phase> phases;
    std::chrono::steady_clock::time_point last;
    void Mark(const char* phase) {
        const auto now = std::chrono::steady_clock::now();
        phases.push_back({phase, std::chrono::duration<double, std::milli>(now - last).count(),
                          ReadProcessMemory().residentMiB});
        last = now;
    }
};

void WriteMemory(engine::Writer& w, const RenderFigures& render, const Startup& startup) {
    constexpr double kMiB = 1024.0 * 1024.0;
    const struct mallinfo2 heap = mallinfo2();
    w.Key("memory");
    w.BeginObject();
    const ProcessMemory process = ReadProcessMemory();
    w.Key("peakMiB");  // the whole process at its largest
    w.Number(process.peakMiB);
    w.Key("residentMiB");
    w.Number(process.residentMiB);
    w.Key("heapMiB");  // ours: what operator new holds now, and at its most
    w.Number(static_cast<double>(engine::AllocatedBytes()) / kMiB);
    w.Key("heapPeakMiB");
    w.Number(static_cast<double>(engine::PeakAllocatedBytes()) / kMiB);
    // Every malloc of the process, ours and the libraries' (the GL driver's among them).
    w.Key("mallocMiB");
    w.Number(static_cast<double>(heap.uordblks + heap.hblkhd) / kMiB);
    // Freed and kept by the allocator for later (resident where it was touched).
    w.Key("mallocFreeMiB");
    w.Number(static_cast<double>(heap.fordblks) / kMiB);
    if (render.renderer) {
        w.Key("texturesMiB");
        w.Number(static_cast<double>(render.renderer->stats().textureBytes) / kMiB);
        w.Key("meshesMiB");
        w.Number(static_cast<double>(render.renderer->stats().meshBytes) / kMiB);
    }
    // The resident size after each phase of the start, as `startup` names them.
    w.Key("startupMiB");
    w.BeginObject();
    for (const Startup::Phase& phase : startup.phases) {
        w.Key(phase.name);
        w.Number(phase.residentMiB);
    }
    w.EndObject();
    w.EndObject();
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

int CheckContent() {
    std::vector<std::string> errors = engine::Resources::CheckAll();
    for (const std::string& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
    if (errors.empty()) {
        std::printf("content: no errors in %s\n", engine::Resources::ContentRoot().c_str());
        return 0;
    }
    std::fprintf(stderr, "content: %zu error%s\n", errors.size(), errors.size() == 1 ? "" : "s");
    return 1;
}

// How fast the frames came, for --report: the cap and what was measured.
struct PaceFigures {
    int cap = 0;            // [frames/s] the cap at the end of the run; 0: none
    double measured = 0.0;  // [frames/s] frames over wall time after the first second
    double sleptMs = 0.0;   // [ms] slept a frame, on average, waiting for the next one
};

void WriteAudio(engine::Writer& w, const engine::World& world) {
    const auto* audio = world.findFacility<engine::Audio>();
    w.Key("audio");
    if (!audio || !audio->open()) {
        w.Null();
        return;
    }
    w.BeginObject();
    w.Key("driver");
    w.String(audio->driver());
    w.Key("sampleRate");
    w.Integer(engine::Audio::kSampleRate);
    w.Key("effects");
    w.Bool(audio->effectsOn());
    w.Key("music");
    w.Bool(audio->musicPlaying());
    w.Key("mixedFrames");
    w.Integer(static_cast<std::int64_t>(audio->mixedFrames()));
    w.Key("dropped");
    w.Integer(static_cast<std::int64_t>(audio->dropped()));
    // Each effect played: its clip and the output frame it started at.
    w.Key("played");
    w.BeginArray();
    for (const engine::Audio::Played& p : audio->played()) {
        w.BeginObject();
        w.Key("clip");
        w.String(p.clip->path());
        w.Key("frame");
        w.Integer(static_cast<std::int64_t>(p.sampleFrame));
        w.Key("seconds");
        w.Number(p.clip->Length());
        w.EndObject();
    }
    w.EndArray();
    w.EndObject();
}

void PrintReport(const app::RunStats& stats, const engine::World& world,
                 const RenderFigures& render, const Startup& startup, const PaceFigures& pace) {
    engine::Writer w;
    w.BeginObject();
    w.Key("frames");
    w.Integer(static_cast<std::int64_t>(stats.frames()));
    w.Key("simulatedSeconds");
    w.Number(world.clock().time);
    w.Key("frameMs");
    w.BeginObject();
    w.Key("median");
    w.Number(stats.MedianFrameMs());
    w.Key("p99");
    w.Number(stats.P99FrameMs());
    w.Key("max");
    w.Number(stats.MaxFrameMs());
    w.EndObject();
    w.Key("allocationsPerFrame");
    w.BeginObject();
    w.Key("median");
    w.Integer(static_cast<std::int64_t>(stats.MedianAllocations()));
    w.Key("max");
    w.Integer(static_cast<std::int64_t>(stats.MaxAllocations()));
    w.EndObject();
    w.Key("log");
    w.BeginObject();
    w.Key("errors");
    w.Integer(static_cast<std::int64_t>(engine::Log::Count(engine::LogLevel::Error)));
    w.Key("warnings");
    w.Integer(static_cast<std::int64_t>(engine::Log::Count(engine::LogLevel::Warning)));
    w.EndObject();
    if (render.renderer) {
        const engine::RenderStats& r = render.renderer->stats();
        w.Key("render");
        w.BeginObject();
        w.Key("drawCalls");
        w.Integer(r.drawCalls);
        w.Key("triangles");
        w.Integer(static_cast<std::int64_t>(r.triangles));
        w.Key("instances");
        w.Integer(r.instances);
        w.Key("culled");
        w.Integer(r.culled);
        w.Key("frameMs");
        w.Number(Median(render.drawMs));
        w.Key("firstFrameMs");
        w.Number(render.firstFrameMs);
        w.Key("samples");  // the window's multisampling
        w.Integer(render.samples);
        w.Key("smoothEdges");  // the renderer's edge filter on the world
        w.Bool(render.renderer->smoothEdges());
        if (render.window) {
            w.Key("context");
            w.BeginObject();
            w.Key("api");
            w.String(render.window->api() == engine::GlApi::Es ? "es" : "core");
            w.Key("version");
            w.String(render.window->glVersion());
            w.Key("renderer");
            w.String(render.window->glRenderer());
            w.EndObject();
        }
        w.EndObject();
    }
    w.Key("frameRate");
    w.BeginObject();
    w.Key("cap");
    w.Integer(pace.cap);
    w.Key("measured");
    w.Number(pace.measured);
    w.Key("sleptMs");
    w.Number(pace.sleptMs);
    w.EndObject();
    WriteAudio(w, world);
    if (const auto* haptics = world.findFacility<engine::Haptics>()) {
        w.Key("haptics");
        w.BeginObject();
        w.Key("device");
        w.Bool(haptics->present());
        w.Key("pulses");
        w.Integer(static_cast<std::int64_t>(haptics->pulses()));
        w.EndObject();
    }
    w.Key("startup");
    w.BeginObject();
    for (const Startup::Phase& phase : startup.phases) {
        w.Key(phase.name);
        w.Number(phase.ms);
    }
    w.EndObject();
    WriteMemory(w, render, startup);
    game::WriteReport(w, world);
    game::WriteSettingsReport(w, world);
    w.EndObject();
    std::printf("%s\n", w.Text().c_str());
}

int Run(const app::Options& options, std::chrono::steady_clock::time_point processStart) {
    Startup startup;
    startup.last = processStart;
    game::RegisterTypes();
    if (options.debugPanel) game::SetDebugPanelEnabled(true);
    if (!options.contentDir.empty()) engine::Resources::SetContentRoot(options.contentDir);
    engine::InstallPngSpriteLoader();
    if (options.checkContent) return CheckContent();
    engine::Random::Seed(options.seed);

    // One copy of the game per data folder, for the whole run.
    std::unique_ptr<engine::StoreLock> storeLock;
    std::string dataDir;
    try {
        dataDir = options.dataDir.empty() ? engine::DefaultDataDir() : options.dataDir;
        storeLock = engine::StoreLock::Acquire(dataDir);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "hamlet: %s\n", e.what());
        return 1;
    }
    // The store opens before the scene loads (in a window, on the loading thread, beside the
    // window opening: a first start writes and syncs a fresh store). A damaged store is set
    // aside and a fresh one started, so that the game always plays. Returns the error to
    // print, empty when none.
    const auto openStore = [&dataDir](engine::Preferences::Checkpoints checkpoints) -> std::string {
        try {
            engine::OpenedPreferences opened =
                engine::Preferences::OpenOrStartFresh(dataDir, checkpoints);
            if (!opened.damagedKeptAs.empty()) {
                engine::Log::Warning(opened.damage + "; it is kept as '" + opened.damagedKeptAs +
                                     "' and a fresh store was started");
                Tessam::SaveStatus::SetFreshStore(true);
            }
            engine::Preferences::Install(std::move(opened.store));
            return {};
        } catch (const std::exception& e) {
            return e.what();
        }
    };

    startup.Mark("setup");  // types, content root, the data folder's lock
    const bool screenshot = !options.screenshot.empty();
    const bool windowed = !options.headless;
    // A screenshot needs no display: SDL's offscreen driver gives a GL context by EGL.
    if (screenshot && !std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // The game reads no typed text (touches, and Escape or Back by their key codes), yet on X
    // SDL opens an input method, and libX11 parses the locale's whole table of compose
    // sequences for it: some 10 ms of every start (xkbcommon, under Wayland, reads the same
    // table). An empty table leaves keys as they are; one the player names is still read.
    // Set here, before the loading thread starts: the environment is not for changing then.
    if (windowed) setenv("XCOMPOSEFILE", "/dev/null", 0);

    std::string scene = options.scene;
    if (scene.empty()) {
        auto list = engine::SceneManager::BuildList();
        if (list.empty()) {
            std::fprintf(stderr, "hamlet: the build list names no scene\n");
            return 1;
        }
        scene = list.front();
    }
    // Input: a script when one is given (or headless), else the window's pointer.
    std::unique_ptr<engine::ScriptedInput> script;
    try {
        if (!options.inputFile.empty()) script = engine::ScriptedInput::Load(options.inputFile);
    } catch (const engine::InputScriptError& e) {
        std::fprintf(stderr, "hamlet: %s\n", e.what());
        return 2;
    }

    // The window (and its GL context) outlives the world, whose renderer frees GL objects.
    std::unique_ptr<engine::Window> window;
    engine::World world;
    RenderFigures render;
    engine::Renderer* renderer = nullptr;
    app::RunStats stats;
    using Clock = std::chrono::steady_clock;
    const auto runStart = Clock::now();
    auto lastFrame = runStart;
    // Measured frame time only in a visible window; headless and screenshots repeat exactly.
    const bool measured = windowed && !screenshot;

    // Loads the scene; with `firstFrame`, runs its first frame too (drawing nothing: there
    // is no renderer yet) and makes the font atlas. Returns the error to print, empty when none.
    Startup loading;
    engine::ScriptedInput noInput;
    const auto load = [&](bool firstFrame) -> std::string {
        loading.last = Clock::now();
        // Beside the window, the store's checkpoint thread starts once the window is open.
        const auto checkpoints = firstFrame ? engine::Preferences::Checkpoints::Later
                                            : engine::Preferences::Checkpoints::AtOpen;
        if (std::string error = openStore(checkpoints); !error.empty()) return error;
        loading.Mark("store");
        try {
            engine::SceneManager::LoadSceneNow(world, scene);
            loading.Mark("scene");
            if (!firstFrame) return {};
            world.SetInputSource(script ? static_cast<engine::InputSource*>(script.get())
                                        : &noInput);
            const auto begin = Clock::now();
            if (measured) world.SetRealtime(0.0);
            const std::uint64_t allocationsBefore = engine::AllocationCount();
            world.Frame(kHeadlessFrameSeconds);
            const std::uint64_t allocations = engine::AllocationCount() - allocationsBefore;
            stats.AddFrame(std::chrono::duration<double, std::milli>(Clock::now() - begin).count(),
                           allocations, false);
            loading.Mark("firstUpdate");
            return {};
        } catch (const std::exception& e) {
            return e.what();
        }
    };

    // Sound in a window, and headless when asked for; never for a screenshot. The device
    // opens after the first frame (below); headless, every clock is simulated and the
    // sounds follow it exactly. The facility exists before the scene loads, so the
    // scene's first frame already prepares its clips and asks for the music.
    const bool audible = (windowed && !screenshot) || options.audio;
    if (audible) world.facility<engine::Audio>().SetWaitForClips(!windowed || screenshot);

    // A window opens slowly (most of it the GL driver loading): meanwhile a second thread
    // loads the scene and runs its first frame, and the second frame is the first drawn.
    // A run of one frame, and every headless run, does one thing after the other.
    const bool overlapped = windowed && (!options.frames || *options.frames > 1);
    std::string loadError;
    if (windowed) {
        world.SetScreenSize({options.windowWidth, options.windowHeight});
        // Three threads go beside the window opening: the scene's loading, the font (its
        // glyphs packed and its texture made, instead of on the main thread inside the first
        // drawn frame) and the GL driver's loading. A thread started while a library loads
        // waits for the loading to end, so they start in this order, after SDL's events
        // (which load a library of their own), and none starts another until the window is
        // open (the store's checkpoint thread starts then).
        engine::DriverPreload preload;
        std::string fontError;
        engine::JoiningThread font, loader;
        if (overlapped) {
            try {
                engine::Window::StartEvents();
            } catch (const std::exception& e) {
                std::fprintf(stderr, "hamlet: cannot draw: %s\n", e.what());
                return 1;
            }
            font = engine::JoiningThread([&fontError] {
                try {
                    engine::FontAtlas::Default();
                } catch (const std::exception& e) {
                    fontError = e.what();
                }
            });
            loader = engine::JoiningThread([&] { loadError = load(true); });
            preload.Start();
        }
        try {
            engine::WindowSettings ws;
            ws.size = {options.windowWidth, options.windowHeight};
            ws.visible = !screenshot;
            ws.vsync = !screenshot;
            ws.api = options.es ? engine::GlApi::Es : engine::GlApi::Core;
            window = engine::Window::Open(ws);
            preload.Release();
            startup.Mark("window");  // SDL, the window and its GL context
        } catch (const std::exception& e) {
            std::fprintf(stderr, "hamlet: cannot draw: %s\n", e.what());
            return 1;  // after the loader has finished (the thread joins on leaving)
        }
        if (loader.joinable()) {
            loader.join();
            startup.Mark("waitForScene");
            for (const auto& phase : loading.phases) startup.phases.push_back(phase);
            if (!loadError.empty()) {
                std::fprintf(stderr, "hamlet: %s\n", loadError.c_str());
                return 1;
            }
            engine::Preferences::Current().StartCheckpoints();
            font.join();
            startup.Mark("font");  // waiting for the font, when it is not ready yet
            if (!fontError.empty()) {
                std::fprintf(stderr, "hamlet: %s\n", fontError.c_str());
                return 1;
            }
        }
        try {
            world.SetScreenSize(window->drawableSize());
            renderer = &world.facility<engine::Renderer>();
            renderer->SetSmoothEdges(options.smoothEdges);
            startup.Mark("renderer");  // shaders, shadow map, built-in textures
            renderer->SetViewport(window->drawableSize());
            render.renderer = renderer;
            render.samples = window->samples();
            render.window = window.get();
            render.drawMs.reserve(1 << 16);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "hamlet: cannot draw: %s\n", e.what());
            return 1;
        }
    }
    const auto pixelsPerPoint = [&] {
        const glm::vec2 points = window->windowSize(), pixels = window->drawableSize();
        return glm::vec2(points.x > 0 ? pixels.x / points.x : 1.0f,
                         points.y > 0 ? pixels.y / points.y : 1.0f);
    };

    std::unique_ptr<engine::SdlInput> sdl;
    std::unique_ptr<engine::InputRecorder> recorder;
    if (window) sdl = std::make_unique<engine::SdlInput>(window->drawableSize(), pixelsPerPoint());
    // The bot and the monkey touch the screen through a script, as a finger would.
    if (!script && (!sdl || options.autoplay || options.monkey))
        script = std::make_unique<engine::ScriptedInput>();
    engine::InputSource* source =
        script ? static_cast<engine::InputSource*>(script.get()) : sdl.get();
    if (!options.recordFile.empty()) {
        recorder = std::make_unique<engine::InputRecorder>(*source, options.recordFile);
        source = recorder.get();
    }
    if (script) script->SetScreen(world.screenSize());
    world.SetInputSource(source);
    engine::AppEvents& appEvents = world.facility<engine::AppEvents>();
    if (sdl) sdl->SetAppEvents(&appEvents);
    if (script) script->SetAppEvents(&appEvents);
    if (recorder) recorder->Watch(appEvents);
    std::unique_ptr<game::Autoplay> bot;
    if (options.autoplay) bot = std::make_unique<game::Autoplay>(options.seed);
    std::unique_ptr<game::Monkey> monkey;
    if (options.monkey) monkey = std::make_unique<game::Monkey>(options.seed);
    int exitCode = 0;

    // The frame-rate cap: windowed always (60 unless --fps), headless only with --fps,
    // which then also steps the simulation at that rate.
    engine::FramePacer& pacer = world.facility<engine::FramePacer>();
    const bool paced = (windowed && !screenshot) || options.fps.has_value();
    pacer.SetCap(paced ? options.fps.value_or(engine::FramePacer::kDefaultCap) : 0);
    const double headlessStep = options.fps ? 1.0 / *options.fps : kHeadlessFrameSeconds;
    // Minimised or in the background, the loop barely wakes until the game is seen again.
    appEvents.Subscribe(&pacer, [&pacer](engine::AppEvent e) {
        using engine::AppEvent;
        if (e == AppEvent::Minimised || e == AppEvent::WillEnterBackground) pacer.SetHidden(true);
        if (e == AppEvent::Restored || e == AppEvent::DidEnterForeground ||
            e == AppEvent::FocusGained)
            pacer.SetHidden(false);
    });

    const auto openAudio = [&] {
        try {
            world.facility<engine::Audio>().Open();
        } catch (const engine::AudioError& e) {
            // No device is no error: the game plays on in silence.
            engine::Log::Info(std::string("Playing without sound: ") + e.what());
        }
    };
    if (windowed && !screenshot) world.facility<engine::Haptics>();

    // The safe area: the screen minus the insets given, kept as the screen changes.
    const auto applySafeArea = [&] {
        if (!options.safeArea) return;
        const auto& in = *options.safeArea;
        const glm::vec2 screen(world.screenSize());
        const glm::vec2 min(static_cast<float>(in[0]), static_cast<float>(in[1]));
        const glm::vec2 max(screen.x - static_cast<float>(in[2]),
                            screen.y - static_cast<float>(in[3]));
        world.facility<engine::EventSystem>().SetSafeArea(
            {glm::min(min, screen), glm::max(glm::min(max, screen), glm::min(min, screen))});
    };
    applySafeArea();

    if (!overlapped) {
        loadError = load(false);
        startup.phases.insert(startup.phases.end(), loading.phases.begin(), loading.phases.end());
        startup.last = Clock::now();
        if (!loadError.empty()) {
            std::fprintf(stderr, "hamlet: %s\n", loadError.c_str());
            return 1;
        }
    }

    Clock::duration pausedTime{};  // wall time spent paused: the game's clocks skip it
    bool wasPaused = false;
    std::uint64_t steadyFrames = 0;
    Clock::time_point steadyStart{};
    std::vector<std::uint8_t> pixels;
    engine::PointerState windowPointer;  // the window's pointer while a script drives input
    bool firstShown = false;
    bool audioTried = false;
    while (!options.frames || stats.frames() < *options.frames) {
        if (options.killAtFrame && stats.frames() >= *options.killAtFrame) std::raise(SIGKILL);
        const auto start = Clock::now();
        double frameSeconds = headlessStep;
        if (measured && stats.frames() > 0) {
            frameSeconds = std::clamp(std::chrono::duration<double>(start - lastFrame).count(), 0.0,
                                      kMaxFrameSeconds);
            // The first frame after a pause goes on as if no time had passed.
            if (wasPaused) {
                pausedTime += start - lastFrame;
                const int cap = pacer.EffectiveCap();
                frameSeconds = cap > 0 ? 1.0 / cap : kHeadlessFrameSeconds;
            }
        }
        lastFrame = start;
        if (measured)
            world.SetRealtime(std::chrono::duration<double>(start - runStart - pausedTime).count());
        // With a script in charge, the window's events still close and resize it.
        if (sdl && script) {
            windowPointer.down = windowPointer.up = false;
            sdl->Poll(world.clock().frameCount + 1, windowPointer);
        }

        if (bot) {
            bot->Step(world, *script);
            if (options.autoplayTrace && world.clock().frameCount % 60 == 0)
                std::fprintf(stderr, "autoplay %llu: %s\n",
                             static_cast<unsigned long long>(world.clock().frameCount),
                             bot->doing().c_str());
        }
        if (monkey) monkey->Step(world, *script);
        const std::uint64_t allocationsBefore = engine::AllocationCount();
        world.Frame(frameSeconds);
        wasPaused = world.paused();
        const std::uint64_t allocations = engine::AllocationCount() - allocationsBefore;
        game::ObserveFrame(world);
        if (window) {
            if (screenshot && stats.frames() + 1 == *options.frames) {
                renderer->ReadPixels(pixels);
                const glm::ivec2 size = renderer->viewport();
                try {
                    engine::SavePng(options.screenshot, size.x, size.y, pixels);
                } catch (const std::exception& e) {
                    std::fprintf(stderr, "hamlet: %s\n", e.what());
                    return 1;
                }
            }
            window->Present();
            render.drawMs.push_back(renderer->stats().drawMs);
        }
        if (render.drawMs.size() == 1 && render.firstFrameMs == 0.0)
            render.firstFrameMs =
                std::chrono::duration<double, std::milli>(Clock::now() - processStart).count();
        if (!firstShown) {
            startup.Mark("firstFrame");  // the first frame on the screen (headless: the first)
            firstShown = true;
        }
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        stats.AddFrame(ms, allocations, world.clock().time > options.steadyAfter);
        if (start - runStart >= std::chrono::seconds(1)) {
            if (steadyFrames++ == 0) steadyStart = start;
        }
        if (monkey) {
            const std::string broken = monkey->CheckInvariants(world);
            if (!broken.empty()) {
                std::fprintf(stderr, "hamlet: invariant broken at frame %llu: %s\n",
                             static_cast<unsigned long long>(world.clock().frameCount),
                             broken.c_str());
                exitCode = 3;
                break;
            }
            if (world.clock().time >= *options.monkey) break;
        }
        if (world.quitRequested()) break;
        if (options.untilLevel && game::CurrentLevel() >= static_cast<int>(*options.untilLevel))
            break;
        if (sdl) {
            if (sdl->quitRequested()) {
                appEvents.Raise(engine::AppEvent::Quit);  // the game saves
                break;
            }
            if (sdl->TakeResized()) {
                world.SetScreenSize(window->drawableSize());
                renderer->SetViewport(window->drawableSize());
                sdl->SetScreen(window->drawableSize(), pixelsPerPoint());
                if (script) script->SetScreen(window->drawableSize());
                applySafeArea();
            }
        }
        // After the first frame of the loop: in a window the scene's first frame already ran
        // while the window opened, so the frame count is past one by now.
        if (audible && !audioTried) {
            audioTried = true;
            openAudio();
        }
        // Sleep (never spin) until the next frame is due.
        if (pacer.cap() > 0) pacer.WaitForNextFrame();
    }
    PaceFigures pace;
    pace.cap = pacer.EffectiveCap();
    if (pacer.frames() > 0) pace.sleptMs = pacer.sleptSeconds() * 1000.0 / pacer.frames();
    if (steadyFrames > 1) {
        const double seconds = std::chrono::duration<double>(lastFrame - steadyStart).count();
        if (seconds > 0.0) pace.measured = static_cast<double>(steadyFrames - 1) / seconds;
    }
    if (options.report) PrintReport(stats, world, render, startup, pace);
    if (monkey)
        std::fprintf(stderr, "monkey: %llu touch events\n",
                     static_cast<unsigned long long>(monkey->events()));
    engine::Preferences::Uninstall();
    if (!world.failure().empty()) {
        std::fprintf(stderr, "hamlet: %s\n", world.failure().c_str());
        return 1;
    }
    return exitCode;
}

}  // namespace

int main(int argc, char** argv) {
    const auto processStart = std::chrono::steady_clock::now();
    // The heap: one arena for every thread, so that space one thread frees (the loading
    // thread's, the driver's) serves the others instead of sitting in an arena of its own;
    // blocks of 256 KiB and more (pictures being decoded, the driver's compile buffers) come
    // from the system and go back to it when freed; freed space at the heap's top goes back
    // too. The driver's software rasteriser takes and frees some forty blocks of 68 and
    // 144 KiB in every frame: below the limit, they are reused from the heap instead of being
    // mapped and unmapped each time (an unmapping stops every core the driver's threads run
    // on; at 64 KiB that cost the first frame some 20 ms).
    mallopt(M_ARENA_MAX, 1);
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    mallopt(M_TRIM_THRESHOLD, 128 * 1024);
    // A file that reaches its size limit (a full quota) fails the write instead of ending
    // the process: the save reports it and the game goes on.
    std::signal(SIGXFSZ, SIG_IGN);
    std::vector<std::string> args(argv + 1, argv + argc);
    app::ParseResult parsed = app::ParseOptions(args);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "hamlet: %s\n%s", parsed.error.c_str(), app::Usage());
        return 2;
    }
    if (parsed.options.help) {
        std::printf("%s", app::Usage());
        return 0;
    }
    try {
        return Run(parsed.options, processStart);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "hamlet: %s\n", e.what());
        return 1;
    }
}

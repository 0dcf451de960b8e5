// hamlet: command line, content check, headless or windowed run, run report.

#include <chrono>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include <glm/common.hpp>

#include "app/options.h"
#include "app/run_stats.h"
#include "engine/audio/audio.h"
#include "engine/audio/sound_clip.h"
#include "engine/content/resources.h"
#include "engine/content/scene_manager.h"
#include "engine/content/value.h"
#include "engine/core/allocation_counter.h"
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
#include "engine/render/renderer.h"
#include "engine/storage/preferences.h"
#include "engine/ui/event_system.h"
#include "game/register_types.h"
#include "game/settings/settings_report.h"
#include "game/world/game_report.h"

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
};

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
                 const RenderFigures& render, const PaceFigures& pace) {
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
    game::WriteReport(w, world);
    game::WriteSettingsReport(w, world);
    w.EndObject();
    std::printf("%s\n", w.Text().c_str());
}

int Run(const app::Options& options, std::chrono::steady_clock::time_point processStart) {
    game::RegisterTypes();
    if (!options.contentDir.empty()) engine::Resources::SetContentRoot(options.contentDir);
    engine::InstallPngSpriteLoader();
    if (options.checkContent) return CheckContent();
    engine::Random::Seed(options.seed);

    try {
        const std::string dataDir =
            options.dataDir.empty() ? engine::DefaultDataDir() : options.dataDir;
        engine::Preferences::Install(engine::Preferences::Open(dataDir));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "hamlet: %s\n", e.what());
        return 1;
    }

    const bool screenshot = !options.screenshot.empty();
    const bool windowed = !options.headless;
    // A screenshot needs no display: SDL's offscreen driver gives a GL context by EGL.
    if (screenshot && !std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);

    // The window (and its GL context) outlives the world, whose renderer frees GL objects.
    std::unique_ptr<engine::Window> window;
    engine::World world;
    RenderFigures render;
    engine::Renderer* renderer = nullptr;
    if (windowed) {
        try {
            engine::WindowSettings ws;
            ws.size = {options.windowWidth, options.windowHeight};
            ws.visible = !screenshot;
            ws.vsync = !screenshot;
            ws.api = options.es ? engine::GlApi::Es : engine::GlApi::Core;
            window = engine::Window::Open(ws);
            world.SetScreenSize(window->drawableSize());
            renderer = &world.facility<engine::Renderer>();
            renderer->SetViewport(window->drawableSize());
            render.renderer = renderer;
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

    // Input: a script when one is given (or headless), else the window's pointer.
    std::unique_ptr<engine::ScriptedInput> script;
    std::unique_ptr<engine::SdlInput> sdl;
    std::unique_ptr<engine::InputRecorder> recorder;
    engine::InputSource* source = nullptr;
    try {
        if (window)
            sdl = std::make_unique<engine::SdlInput>(window->drawableSize(), pixelsPerPoint());
        if (!options.inputFile.empty())
            script = engine::ScriptedInput::Load(options.inputFile);
        else if (!sdl)
            script = std::make_unique<engine::ScriptedInput>();
        source = script ? static_cast<engine::InputSource*>(script.get()) : sdl.get();
        if (!options.recordFile.empty()) {
            recorder = std::make_unique<engine::InputRecorder>(*source, options.recordFile);
            source = recorder.get();
        }
    } catch (const engine::InputScriptError& e) {
        std::fprintf(stderr, "hamlet: %s\n", e.what());
        return 2;
    }
    world.SetInputSource(source);
    engine::AppEvents& appEvents = world.facility<engine::AppEvents>();
    if (sdl) sdl->SetAppEvents(&appEvents);
    if (script) script->SetAppEvents(&appEvents);
    if (recorder) recorder->Watch(appEvents);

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

    // Sound in a window, and headless when asked for; never for a screenshot. The device
    // opens after the first frame (below); headless, every clock is simulated and the
    // sounds follow it exactly.
    const bool audible = (windowed && !screenshot) || options.audio;
    if (audible) world.facility<engine::Audio>().SetWaitForClips(!windowed || screenshot);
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

    try {
        std::string scene = options.scene;
        if (scene.empty()) {
            auto list = engine::SceneManager::BuildList();
            if (list.empty()) throw engine::ContentError("the build list names no scene");
            scene = list.front();
        }
        engine::SceneManager::LoadSceneNow(world, scene);
    } catch (const engine::ContentError& e) {
        std::fprintf(stderr, "hamlet: %s\n", e.what());
        return 1;
    }

    app::RunStats stats;
    using Clock = std::chrono::steady_clock;
    const auto runStart = Clock::now();
    auto lastFrame = runStart;
    Clock::duration pausedTime{};  // wall time spent paused: the game's clocks skip it
    bool wasPaused = false;
    std::uint64_t steadyFrames = 0;
    Clock::time_point steadyStart{};
    // Measured frame time only in a visible window; headless and screenshots repeat exactly.
    const bool measured = windowed && !screenshot;
    std::vector<std::uint8_t> pixels;
    engine::PointerState windowPointer;  // the window's pointer while a script drives input
    while (!options.frames || stats.frames() < *options.frames) {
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

        const std::uint64_t allocationsBefore = engine::AllocationCount();
        world.Frame(frameSeconds);
        wasPaused = world.paused();
        const std::uint64_t allocations = engine::AllocationCount() - allocationsBefore;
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
            if (stats.frames() == 0)
                render.firstFrameMs =
                    std::chrono::duration<double, std::milli>(Clock::now() - processStart).count();
        }
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        stats.AddFrame(ms, allocations, world.clock().time > 1.0);
        if (start - runStart >= std::chrono::seconds(1)) {
            if (steadyFrames++ == 0) steadyStart = start;
        }
        if (world.quitRequested()) break;
        if (sdl) {
            if (sdl->quitRequested()) {
                appEvents.Raise(engine::AppEvent::Quit);  // the game saves
                break;
            }
            if (sdl->TakeResized()) {
                world.SetScreenSize(window->drawableSize());
                renderer->SetViewport(window->drawableSize());
                sdl->SetScreen(window->drawableSize(), pixelsPerPoint());
                applySafeArea();
            }
        }
        if (audible && stats.frames() == 1) openAudio();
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
    if (options.report) PrintReport(stats, world, render, pace);
    engine::Preferences::Uninstall();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const auto processStart = std::chrono::steady_clock::now();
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

// hamlet: command line, content check, headless or windowed run, run report.

#include <chrono>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "app/options.h"
#include "app/run_stats.h"
#include "engine/content/resources.h"
#include "engine/content/scene_manager.h"
#include "engine/content/value.h"
#include "engine/core/allocation_counter.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/platform/png_io.h"
#include "engine/platform/scripted_input.h"
#include "engine/platform/sdl_input.h"
#include "engine/platform/window.h"
#include "engine/render/renderer.h"
#include "engine/storage/preferences.h"
#include "game/register_types.h"
#include "game/autoplay/autoplay.h"
#include "game/autoplay/monkey.h"
#include "game/support/debug_panel.h"
#include "game/game_report.h"

namespace {

constexpr double kHeadlessFrameSeconds = 1.0 / 60.0;
// A stall (a breakpoint, a dragged window) never feeds more than this to the simulation.
constexpr double kMaxFrameSeconds = 0.1;

// What a run that draws measured, for --report.
struct RenderFigures {
    const engine::Renderer* renderer = nullptr;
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

void PrintReport(const app::RunStats& stats, const engine::World& world,
                 const RenderFigures& render) {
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
        w.EndObject();
    }
    game::WriteReport(w, world);
    w.EndObject();
    std::printf("%s\n", w.Text().c_str());
}

int Run(const app::Options& options, std::chrono::steady_clock::time_point processStart) {
    game::RegisterTypes();
    if (options.debugPanel) game::SetDebugPanelEnabled(true);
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
            window = engine::Window::Open(ws);
            world.SetScreenSize(window->drawableSize());
            renderer = &world.facility<engine::Renderer>();
            renderer->SetViewport(window->drawableSize());
            render.renderer = renderer;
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
        else if (!sdl || options.autoplay || options.monkey)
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
    std::unique_ptr<game::Autoplay> bot;
    if (options.autoplay) bot = std::make_unique<game::Autoplay>(options.seed);
    std::unique_ptr<game::Monkey> monkey;
    if (options.monkey) monkey = std::make_unique<game::Monkey>(options.seed);
    int exitCode = 0;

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
    // Measured frame time only in a visible window; headless and screenshots repeat exactly.
    const bool measured = windowed && !screenshot;
    std::vector<std::uint8_t> pixels;
    engine::PointerState windowPointer;  // the window's pointer while a script drives input
    while (!options.frames || stats.frames() < *options.frames) {
        const auto start = Clock::now();
        double frameSeconds = kHeadlessFrameSeconds;
        if (measured && stats.frames() > 0) {
            frameSeconds = std::clamp(std::chrono::duration<double>(start - lastFrame).count(), 0.0,
                                      kMaxFrameSeconds);
        }
        lastFrame = start;
        if (measured) world.SetRealtime(std::chrono::duration<double>(start - runStart).count());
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
            if (stats.frames() == 0)
                render.firstFrameMs =
                    std::chrono::duration<double, std::milli>(Clock::now() - processStart).count();
        }
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        stats.AddFrame(ms, allocations, world.clock().time > 1.0);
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
            if (sdl->quitRequested()) break;
            if (sdl->TakeResized()) {
                world.SetScreenSize(window->drawableSize());
                renderer->SetViewport(window->drawableSize());
                sdl->SetScreen(window->drawableSize(), pixelsPerPoint());
            }
        }
    }
    if (options.report) PrintReport(stats, world, render);
    if (monkey) std::fprintf(stderr, "monkey: %llu touch events\n",
                             static_cast<unsigned long long>(monkey->events()));
    engine::Preferences::Uninstall();
    return exitCode;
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

#include "app/session.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <glm/common.hpp>

#include "app/report.h"
#include "app/run_stats.h"
#include "engine/audio/audio.h"
#include "engine/content/resources.h"
#include "engine/content/scene_manager.h"
#include "engine/core/allocation_counter.h"
#include "engine/core/joining_thread.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/navigation/navigation_world.h"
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
#include "game/content_check.h"
#include "game/game_report.h"
#include "game/model/save_status.h"
#include "game/register_types.h"
#include "game/world/world_setup_systems.h"
#include "game/support/debug_panel.h"

namespace app {
namespace {

constexpr double kHeadlessFrameSeconds = 1.0 / 60.0;
// A stall (a breakpoint, a dragged window) never feeds more than this to the simulation.
constexpr double kMaxFrameSeconds = 0.1;

int CheckContent() {
    std::vector<std::string> errors = engine::Resources::CheckAll();
    for (std::string& e : game::CheckPlayableContent()) errors.push_back(std::move(e));
    for (const std::string& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
    if (errors.empty()) {
        std::printf("content: no errors in %s\n", engine::Resources::ContentRoot().c_str());
        return 0;
    }
    std::fprintf(stderr, "content: %zu error%s\n", errors.size(), errors.size() == 1 ? "" : "s");
    return 1;
}

// Prints why the run cannot go on and gives its exit code.
int Fail(const std::string& why, int code = 1) {
    std::fprintf(stderr, "hamlet: %s\n", why.c_str());
    return code;
}

}  // namespace

struct Session::State {
    Options options;
    StartMode mode;
    Clock::time_point processStart;
    Startup startup;
    Startup loading;  // the loading's phases, joined to the start's when it is done

    std::unique_ptr<engine::StoreLock> storeLock;
    std::string dataDir;
    std::string scene;
    bool windowed = false;
    bool screenshot = false;
    bool measured = false;  // frame time from the clock (a visible window), else fixed steps
    bool audible = false;
    double headlessStep = kHeadlessFrameSeconds;

    // The window (and its GL context) outlives the world, whose renderer frees GL objects.
    std::unique_ptr<engine::Window> window;
    engine::World world;
    RenderFigures render;
    engine::Renderer* renderer = nullptr;
    RunStats stats;
    engine::ScriptedInput noInput;
    std::unique_ptr<engine::ScriptedInput> script;
    std::unique_ptr<engine::SdlInput> sdl;
    std::unique_ptr<engine::InputRecorder> recorder;
    std::unique_ptr<game::Autoplay> bot;
    std::unique_ptr<game::Monkey> monkey;
    engine::FramePacer* pacer = nullptr;
    engine::AppEvents* appEvents = nullptr;

    Clock::time_point runStart;
    Clock::time_point lastFrame;
    Clock::time_point figureEnd;  // where the last frame's time was read at its end
    Clock::duration pausedTime{};  // wall time spent paused: the game's clocks skip it
    bool wasPaused = false;
    std::uint64_t steadyFrames = 0;
    Clock::time_point steadyStart{};
    std::vector<std::uint8_t> pixels;
    engine::PointerState windowPointer;  // the window's pointer while a script drives input
    bool firstShown = false;
    bool audioTried = false;
    int framesPerDraw = 1;
    int exitCode = 0;
    bool loaded = false;  // the scene is loaded (beside the window opening)
    bool over = false;

    std::string OpenStore(engine::Preferences::Checkpoints checkpoints);
    std::string Load(bool firstFrame, bool storeBeside = false);
    std::string LoadInOrder(bool firstFrame, bool storeBeside = false);
    int OpenWindow();
    glm::vec2 PixelsPerPoint() const;  // the window's pixels for each of its points
    void SetUpInput();
    void ApplySafeArea();
    void OpenAudio();
    bool Frame(bool first, bool draw);
    PaceFigures Pace() const;
};

// The store opens before the scene loads (in a window, on the loading thread, beside the
// window opening: a first start writes and syncs a fresh store). A damaged store is set
// aside and a fresh one started, and one that cannot be used is left as it is and the game
// kept in memory, so that the game always plays. Returns the error to print,
// empty when none.
std::string Session::State::OpenStore(engine::Preferences::Checkpoints checkpoints) {
    try {
        engine::OpenedPreferences opened =
            engine::Preferences::OpenOrStartFresh(dataDir, checkpoints);
        if (!opened.unusable.empty()) {
            engine::Log::Warning(opened.unusable +
                                 "; the game plays on, keeping its progress in memory only "
                                 "until it ends");
            Tessam::SaveStatus::SetInMemory(true);
        }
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
}

// Loads the scene; with `firstFrame`, runs its first frame too (drawing nothing: there is no
// renderer yet). With `storeBeside`, the store opens on a thread of its own while the scene's
// objects are built, and is in place before they wake (their creation calls may read it).
// Returns the error to print, empty when none.
std::string Session::State::Load(bool firstFrame, bool storeBeside) {
    loading.last = Clock::now();
    // The store's checkpoint thread starts once the window is open (beside it, no thread
    // starts before), or after the first frame when another follows: a run of one frame
    // leaves its few writes in the log, which the store's closing copies in.
    const auto open = [this] { return OpenStore(engine::Preferences::Checkpoints::Later); };
    std::string storeError;
    engine::JoiningThread store;
    if (storeBeside) {
        store = engine::JoiningThread([&storeError, &open] { storeError = open(); });
    } else {
        if (std::string error = open(); !error.empty()) return error;
        loading.Mark("store");
    }
    try {
        engine::SceneManager::LoadSceneNow(world, scene, [&] {
            if (!store.joinable()) return;
            loading.Mark("scene");  // the objects built
            store.join();
            loading.Mark("store");  // waiting for the store, when it is not open yet
            if (!storeError.empty()) throw std::runtime_error(storeError);
        });
        if (!storeBeside) loading.Mark("scene");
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
        if (store.joinable()) store.join();
        return storeError.empty() ? e.what() : storeError;
    }
}

// Loads the store and the scene on this thread (with `firstFrame`, runs the scene's first
// frame too), their phases joined to the start's. Returns the error to print, empty when none.
std::string Session::State::LoadInOrder(bool firstFrame, bool storeBeside) {
    const std::string error = Load(firstFrame, storeBeside);
    startup.phases.insert(startup.phases.end(), loading.phases.begin(), loading.phases.end());
    startup.last = Clock::now();
    loaded = error.empty();
    return error;
}

// Opens the window and its renderer. With threads, the scene's loading and its first frame,
// the font and the GL driver's loading go beside the window opening; without, the scene
// loads and runs its first frame before it. Either way the second frame is the first drawn
// (a run of one frame draws its one). Returns an exit code, 0 when the window is up.
int Session::State::OpenWindow() {
    const bool overlapped = mode.threads;
    // A run of one frame draws that frame: the scene loads beside the window, and its first
    // frame waits for the renderer.
    const bool firstFrameBeside = !options.frames || *options.frames > 1;
    world.SetScreenSize({options.windowWidth, options.windowHeight});
    // Without threads, the store and the scene load and the scene's first frame runs first:
    // the window's GL context is what a browser's first start waits for longest (its graphics
    // process starting up), and that goes on by itself meanwhile.
    if (!overlapped)
        if (std::string error = LoadInOrder(firstFrameBeside); !error.empty()) return Fail(error);
    // Three threads go beside the window opening: the scene's loading, the font (its glyphs
    // packed and its texture made, instead of on the main thread inside the first drawn
    // frame) and the GL driver's loading. A thread started while a library loads waits for
    // the loading to end, so they start in this order, after SDL's events (which load a
    // library of their own), and none starts another until the window is open (the store's
    // checkpoint thread starts then).
    engine::DriverPreload preload;
    std::string fontError, loadError;
    // Every way out of here joins the threads first: they write into this frame's locals.
    engine::JoiningThread font, loader;
    if (overlapped) {
        try {
            engine::Window::StartEvents();
        } catch (const std::exception& e) {
            return Fail(std::string("cannot draw: ") + e.what());
        }
        font = engine::JoiningThread([&fontError] {
            try {
                engine::FontAtlas::Default();
            } catch (const std::exception& e) {
                fontError = e.what();
            }
        });
        loader = engine::JoiningThread(
            [this, &loadError, firstFrameBeside] { loadError = Load(firstFrameBeside); });
        preload.Start();
    }
    try {
        engine::WindowSettings ws;
        ws.size = {options.windowWidth, options.windowHeight};
        ws.visible = !screenshot;
        ws.vsync = !screenshot;
        ws.pacedByPlatform = !mode.selfPaced;
        ws.api = options.es ? engine::GlApi::Es : engine::GlApi::Core;
        window = engine::Window::Open(ws);
        preload.Release();
        startup.Mark("window");  // SDL, the window and its GL context
    } catch (const std::exception& e) {
        return Fail(std::string("cannot draw: ") + e.what());
    }
    if (loader.joinable()) {
        loader.join();
        startup.Mark("waitForScene");
        for (const auto& phase : loading.phases) startup.phases.push_back(phase);
        if (!loadError.empty()) return Fail(loadError);
        loaded = true;
        engine::Preferences::Current().StartCheckpoints();
        font.join();
        startup.Mark("font");  // waiting for the font, when it is not ready yet
        if (!fontError.empty()) return Fail(fontError);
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
        return Fail(std::string("cannot draw: ") + e.what());
    }
    return 0;
}

glm::vec2 Session::State::PixelsPerPoint() const {
    const glm::vec2 points = window->windowSize(), pixels = window->drawableSize();
    return glm::vec2(points.x > 0 ? pixels.x / points.x : 1.0f,
                     points.y > 0 ? pixels.y / points.y : 1.0f);
}

void Session::State::SetUpInput() {
    if (window) sdl = std::make_unique<engine::SdlInput>(window->drawableSize(), PixelsPerPoint());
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
    appEvents = &world.facility<engine::AppEvents>();
    if (sdl) sdl->SetAppEvents(appEvents);
    if (script) script->SetAppEvents(appEvents);
    if (recorder) recorder->Watch(*appEvents);
    if (options.autoplay) bot = std::make_unique<game::Autoplay>(options.seed);
    if (options.monkey) monkey = std::make_unique<game::Monkey>(options.seed);
}

// The safe area: the screen minus the insets given, kept as the screen changes.
void Session::State::ApplySafeArea() {
    if (!options.safeArea) return;
    const auto& in = *options.safeArea;
    const glm::vec2 screen(world.screenSize());
    const glm::vec2 min(static_cast<float>(in[0]), static_cast<float>(in[1]));
    const glm::vec2 max(screen.x - static_cast<float>(in[2]), screen.y - static_cast<float>(in[3]));
    world.facility<engine::EventSystem>().SetSafeArea(
        {glm::min(min, screen), glm::max(glm::min(max, screen), glm::min(min, screen))});
}

void Session::State::OpenAudio() {
    try {
        world.facility<engine::Audio>().Open();
    } catch (const engine::AudioError& e) {
        // No device is no error: the game plays on in silence.
        engine::Log::Info(std::string("Playing without sound: ") + e.what());
    }
}

Session::Session() : s_(std::make_unique<State>()) {}
Session::~Session() = default;

engine::World& Session::world() {
    return s_->world;
}

std::variant<std::unique_ptr<Session>, int> Session::Start(const Options& options,
                                                           const StartMode& mode,
                                                           Clock::time_point processStart) {
    std::unique_ptr<Session> session(new Session());
    State& s = *session->s_;
    s.options = options;
    s.mode = mode;
    s.processStart = processStart;
    s.startup.last = processStart;
    game::RegisterTypes();
    if (options.debugPanel) game::SetDebugPanelEnabled(true);
    if (!options.contentDir.empty()) engine::Resources::SetContentRoot(options.contentDir);
    // A run that draws reads every picture as its scene loads (in a window, on the loading
    // thread); headless, only their sizes: nothing asks for the pixels. The content check
    // decodes them all.
    engine::InstallPngSpriteLoader(options.headless && !options.checkContent
                                       ? engine::PngPixels::WhenAsked
                                       : engine::PngPixels::AtLoad);
    if (options.checkContent) return CheckContent();
    engine::Random::Seed(options.seed);

    // One copy of the game per data folder, for the whole run.
    try {
        s.dataDir = options.dataDir.empty() ? engine::DefaultDataDir() : options.dataDir;
        s.storeLock = engine::StoreLock::Acquire(s.dataDir);
    } catch (const std::exception& e) {
        return Fail(e.what());
    }

    // The levels' navigation baked at build time lies in the generated content; one baked
    // here (an edited level, a content folder of its own) is kept in the data folder.
    s.world.facility<engine::NavigationWorld>().SetBakeFolders(
        NavMeshBakerSystem::BuiltBakeFolders(), s.dataDir + "/navigation");

    s.startup.Mark("setup");  // types, content root, the data folder's lock
    s.screenshot = !options.screenshot.empty();
    s.windowed = !options.headless;
    // A screenshot needs no display: SDL's offscreen driver gives a GL context by EGL.
    if (s.screenshot && !std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // The game reads no typed text (touches, and Escape or Back by their key codes), yet on X
    // SDL opens an input method, and libX11 parses the locale's whole table of compose
    // sequences for it: some 10 ms of every start (xkbcommon, under Wayland, reads the same
    // table). An empty table leaves keys as they are; one the player names is still read.
    // Set here, before the loading thread starts: the environment is not for changing then.
    if (s.windowed) setenv("XCOMPOSEFILE", "/dev/null", 0);

    s.scene = options.scene;
    if (s.scene.empty()) {
        auto list = engine::SceneManager::BuildList();
        if (list.empty()) return Fail("the build list names no scene");
        s.scene = list.front();
    }
    // Input: a script when one is given (or headless), else the window's pointer.
    try {
        if (!options.inputFile.empty()) s.script = engine::ScriptedInput::Load(options.inputFile);
    } catch (const engine::InputScriptError& e) {
        return Fail(e.what(), 2);
    }

    s.runStart = Clock::now();
    s.lastFrame = s.runStart;
    // Measured frame time only in a visible window; headless and screenshots repeat exactly.
    s.measured = s.windowed && !s.screenshot;

    // Sound in a window, and headless when asked for; never for a screenshot. The device
    // opens after the first frame (below); headless, every clock is simulated and the
    // sounds follow it exactly. The facility exists before the scene loads, so the
    // scene's first frame already prepares its clips and asks for the music.
    s.audible = (s.windowed && !s.screenshot) || options.audio;
    if (s.audible) {
        engine::Audio& audio = s.world.facility<engine::Audio>();
        audio.SetWaitForClips(!s.windowed || s.screenshot);
        audio.SetSynthesisThreads(mode.threads);
    }

    if (s.windowed)
        if (const int code = s.OpenWindow(); code != 0) return code;
    s.SetUpInput();

    // The frame-rate cap: windowed always (60 unless --fps), headless only with --fps,
    // which then also steps the simulation at that rate. Where the platform paces the frames
    // itself, the cap is off unless asked for.
    s.pacer = &s.world.facility<engine::FramePacer>();
    const bool paced = ((s.windowed && !s.screenshot) && mode.selfPaced) || options.fps.has_value();
    s.pacer->SetCap(paced ? options.fps.value_or(engine::FramePacer::kDefaultCap) : 0);
    s.headlessStep = options.fps ? 1.0 / *options.fps : kHeadlessFrameSeconds;
    // Minimised or in the background, the loop barely wakes until the game is seen again.
    engine::FramePacer* pacer = s.pacer;
    s.appEvents->Subscribe(pacer, [pacer](engine::AppEvent e) {
        using engine::AppEvent;
        if (e == AppEvent::Minimised || e == AppEvent::WillEnterBackground) pacer->SetHidden(true);
        if (e == AppEvent::Restored || e == AppEvent::DidEnterForeground ||
            e == AppEvent::FocusGained)
            pacer->SetHidden(false);
    });
    if (s.windowed && !s.screenshot) s.world.facility<engine::Haptics>();
    s.ApplySafeArea();

    // Headless, the scene loads now (in a window it loaded beside the window or before it),
    // the store opening beside the scene's objects when threads may run.
    if (!s.loaded)
        if (std::string error = s.LoadInOrder(false, mode.threads); !error.empty())
            return Fail(error);
    return session;
}

void Session::SetFramesPerDraw(int frames) {
    State& s = *s_;
    s.framesPerDraw = std::max(1, frames);
    // Faster than the clock: every frame is a fixed step, as headless, and runs repeat.
    s.measured = s.windowed && !s.screenshot && s.framesPerDraw == 1;
}

bool Session::Step() {
    State& s = *s_;
    if (s.over) return false;
    for (int i = 1; i <= s.framesPerDraw && !s.over; ++i)
        s.over = !s.Frame(i == 1, i == s.framesPerDraw);
    return !s.over;
}

bool Session::State::Frame(bool first, bool draw) {
    if (options.frames && stats.frames() >= *options.frames) return false;
    if (options.killAtFrame && stats.frames() >= *options.killAtFrame) std::raise(SIGKILL);
    // A frame after another of the same Step starts where that one's figure ended: one clock
    // read a frame, which in a browser is a call out of wasm (what the last frame did after its
    // figure, the checks below, counts in this one's).
    const auto start = first ? Clock::now() : figureEnd;
    double frameSeconds = headlessStep;
    if (measured && stats.frames() > 0) {
        frameSeconds = std::clamp(std::chrono::duration<double>(start - lastFrame).count(), 0.0,
                                  kMaxFrameSeconds);
        // The first frame after a pause goes on as if no time had passed.
        if (wasPaused) {
            pausedTime += start - lastFrame;
            const int cap = pacer->EffectiveCap();
            frameSeconds = cap > 0 ? 1.0 / cap : kHeadlessFrameSeconds;
        }
    }
    lastFrame = start;
    // Sound starts once the first frame is on the screen: at the next frame's start, since a
    // browser shows a frame only when the call that drew it has returned. In a window the
    // scene's first frame already ran while the window opened, so this is the loop's second.
    // A run of one frame never opens the device: nothing would be heard, and closing it
    // waits for its thread to play out a buffer (a device that fails takes longer still).
    if (audible && !audioTried && firstShown) {
        audioTried = true;
        OpenAudio();
    }
    if (measured)
        world.SetRealtime(std::chrono::duration<double>(start - runStart - pausedTime).count());
    // With a script in charge, the window's events still close and resize it. They come
    // between the platform's calls to Step: its later frames would find none (and in a
    // browser each look costs calls out of wasm).
    if (sdl && script) {
        windowPointer.down = windowPointer.up = false;
        if (first) sdl->Poll(world.clock().frameCount + 1, windowPointer);
    }

    if (bot) {
        bot->Step(world, *script);
        if (options.autoplayTrace && world.clock().frameCount % 60 == 0)
            std::fprintf(stderr, "autoplay %llu: %s\n",
                         static_cast<unsigned long long>(world.clock().frameCount),
                         bot->doing().c_str());
    }
    if (monkey) monkey->Step(world, *script);
    if (renderer) renderer->SetDrawing(draw);
    const std::uint64_t allocationsBefore = engine::AllocationCount();
    world.Frame(frameSeconds);
    wasPaused = world.paused();
    const std::uint64_t allocations = engine::AllocationCount() - allocationsBefore;
    game::ObserveFrame(world);
    double drawingMs = 0.0;  // the picture: drawn inside the world's frame, then shown
    if (window && draw) {
        const auto shown = Clock::now();
        if (screenshot && stats.frames() + 1 == *options.frames) {
            renderer->ReadPixels(pixels);
            const glm::ivec2 size = renderer->viewport();
            try {
                engine::SavePng(options.screenshot, size.x, size.y, pixels);
            } catch (const std::exception& e) {
                exitCode = Fail(e.what());
                return false;
            }
        }
        window->Present();
        render.drawMs.push_back(renderer->stats().drawMs);
        drawingMs = renderer->stats().drawMs +
                    std::chrono::duration<double, std::milli>(Clock::now() - shown).count();
    }
    if (render.drawMs.size() == 1 && render.firstFrameMs == 0.0)
        render.firstFrameMs =
            std::chrono::duration<double, std::milli>(Clock::now() - processStart).count();
    if (!firstShown) {
        startup.Mark("firstFrame");  // the first frame on the screen (headless: the first)
        firstShown = true;
        if (!options.frames || stats.frames() + 1 < *options.frames)
            engine::Preferences::Current().StartCheckpoints();
    }
    figureEnd = Clock::now();
    const double ms = std::chrono::duration<double, std::milli>(figureEnd - start).count();
    stats.AddFrame(ms, allocations, world.clock().time > options.steadyAfter, drawingMs);
    if (start - runStart >= std::chrono::seconds(1) && draw) {
        if (steadyFrames++ == 0) steadyStart = start;
    }
    if (monkey) {
        const std::string broken = monkey->CheckInvariants(world);
        if (!broken.empty()) {
            std::fprintf(stderr, "hamlet: invariant broken at frame %llu: %s\n",
                         static_cast<unsigned long long>(world.clock().frameCount),
                         broken.c_str());
            exitCode = 3;
            return false;
        }
        if (world.clock().time >= *options.monkey) return false;
    }
    if (world.quitRequested()) return false;
    if (options.untilLevel && game::CurrentLevel() >= static_cast<int>(*options.untilLevel))
        return false;
    if (sdl) {
        if (sdl->quitRequested()) {
            appEvents->Raise(engine::AppEvent::Quit);  // the game saves
            return false;
        }
        if (sdl->TakeResized()) {
            const glm::ivec2 size = window->drawableSize();
            world.SetScreenSize(size);
            renderer->SetViewport(size);
            sdl->SetScreen(size, PixelsPerPoint());
            if (script) script->SetScreen(size);
            ApplySafeArea();
        }
    }
    return true;
}

void Session::WaitForNextFrame() {
    // Sleep (never spin) until the next frame is due.
    if (s_->pacer->cap() > 0) s_->pacer->WaitForNextFrame();
}

void Session::Background(bool hidden) {
    using engine::AppEvent;
    s_->appEvents->Raise(hidden ? AppEvent::WillEnterBackground : AppEvent::DidEnterForeground);
}

void Session::SetSafeArea(const std::array<int, 4>& insets) {
    s_->options.safeArea = insets;
    s_->ApplySafeArea();
}

PaceFigures Session::State::Pace() const {
    PaceFigures pace;
    pace.cap = pacer->EffectiveCap();
    if (pacer->frames() > 0) pace.sleptMs = pacer->sleptSeconds() * 1000.0 / pacer->frames();
    if (steadyFrames > 1) {
        const double seconds = std::chrono::duration<double>(lastFrame - steadyStart).count();
        if (seconds > 0.0) pace.measured = static_cast<double>(steadyFrames - 1) / seconds;
    }
    return pace;
}

std::string Session::Report() const {
    return ReportText(s_->stats, s_->world, s_->render, s_->startup, s_->Pace());
}

bool Session::windowed() const {
    return s_->windowed;
}

int Session::Finish() {
    State& s = *s_;
    if (s.options.report) std::printf("%s\n", Report().c_str());
    if (s.monkey)
        std::fprintf(stderr, "monkey: %llu touch events\n",
                     static_cast<unsigned long long>(s.monkey->events()));
    engine::Preferences::Uninstall();
    if (!s.world.failure().empty()) return Fail(s.world.failure());
    return s.exitCode;
}

}  // namespace app

// hamlet: command line, content check, headless or windowed run, run report.

#include <chrono>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/run_stats.h"
#include "engine/content/resources.h"
#include "engine/content/scene_manager.h"
#include "engine/content/value.h"
#include "engine/core/allocation_counter.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/storage/preferences.h"
#include "game/register_types.h"

namespace {

constexpr double kHeadlessFrameSeconds = 1.0 / 60.0;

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

void PrintReport(const app::RunStats& stats, const engine::World& world) {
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
    w.EndObject();
    std::printf("%s\n", w.Text().c_str());
}

int Run(const app::Options& options) {
    game::RegisterTypes();
    if (!options.contentDir.empty()) engine::Resources::SetContentRoot(options.contentDir);
    if (options.checkContent) return CheckContent();

    if (!options.headless) {
        std::fprintf(
            stderr, "hamlet: the window is not available in this build yet; run with --headless\n");
        return 1;
    }
    engine::Random::Seed(options.seed);

    try {
        const std::string dataDir =
            options.dataDir.empty() ? engine::DefaultDataDir() : options.dataDir;
        engine::Preferences::Install(engine::Preferences::Open(dataDir));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "hamlet: %s\n", e.what());
        return 1;
    }

    engine::World world;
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
    while (!options.frames || stats.frames() < *options.frames) {
        const auto start = Clock::now();
        const std::uint64_t allocationsBefore = engine::AllocationCount();
        world.Frame(kHeadlessFrameSeconds);
        const std::uint64_t allocations = engine::AllocationCount() - allocationsBefore;
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        stats.AddFrame(ms, allocations, world.clock().time > 1.0);
        if (world.quitRequested()) break;
    }
    if (options.report) PrintReport(stats, world);
    engine::Preferences::Uninstall();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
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
        return Run(parsed.options);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "hamlet: %s\n", e.what());
        return 1;
    }
}

/*
 * Turns a run's figures into the text of one JSON object. ReportText opens the root object and
 * passes one Writer to the helpers, each of which adds its keys to the object open at that moment,
 * so the order of calls is the order and nesting of the output. Startup::Mark fills the phases
 * while the program starts, and WritePhases reads them back twice, for time and for memory. Parts
 * the run did without are left out, except audio, which is then null.
 */
#include "app/report.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "app/memory.h"
#include "engine/audio/audio.h"
#include "engine/audio/sound_clip.h"
#include "engine/content/value.h"
#include "engine/core/allocation_counter.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/haptics.h"
#include "engine/platform/window.h"
#include "engine/render/renderer.h"
#include "game/game_report.h"
#include "game/settings/settings_report.h"

namespace app {

// Closes the phase that began at the previous Mark. `last` must be set before the first call
// (Session::Start sets it to the process's start), or the first phase would measure from the
// clock's epoch. Only the pointer to the name is kept, so pass a string literal or something that
// lives as long as the report.
void Startup::Mark(const char* phase) {
    const auto now = std::chrono::steady_clock::now();
    phases.push_back({phase, std::chrono::duration<double, std::milli>(now - last).count(),
                      ReadProcessMemory().residentMiB});
    // Set to the time read at the top, not read again: the memory reading above falls into the
    // next phase, and the phases add up with no gap between them.
    last = now;
}

namespace {

// One figure of each phase of the start, by the phase's name.
void WritePhases(engine::Writer& w, const Startup& startup, double Startup::Phase::*figure) {
    // The member pointer picks the figure, so `startup` (ms) and `startupMiB` share one loop and
    // have the same keys in the same order. With no phases the object is empty; phases of one name
    // are not merged.
    w.BeginObject();
    for (const Startup::Phase& phase : startup.phases) {
        w.Key(phase.name);
        w.Number(phase.*figure);
    }
    w.EndObject();
}

void WriteMemory(engine::Writer& w, const RenderFigures& render, const Startup& startup) {
    constexpr double kMiB = 1024.0 * 1024.0;
    w.Key("memory");
    w.BeginObject();
    // A reading of its own, later than those Mark took, so `residentMiB` may differ from the last
    // phase in `startupMiB`.
    const ProcessMemory process = ReadProcessMemory();
    w.Key("peakMiB");  // the whole process at its largest
    w.Number(process.peakMiB);
    w.Key("residentMiB");
    w.Number(process.residentMiB);
    w.Key("heapMiB");  // ours: what operator new holds now, and at its most
    // Bytes to MiB with the fraction kept: 1,572,864 bytes give 1.5.
    w.Number(static_cast<double>(engine::AllocatedBytes()) / kMiB);
    w.Key("heapPeakMiB");
    w.Number(static_cast<double>(engine::PeakAllocatedBytes()) / kMiB);
    // Every malloc of the process, ours and the libraries' (the GL driver's among them).
    w.Key("mallocMiB");
    const MallocMemory heap = ReadMallocMemory();
    w.Number(heap.usedMiB);
    // Freed and kept by the allocator for later (resident where it was touched).
    w.Key("mallocFreeMiB");
    w.Number(heap.freeMiB);
    // Headless there is no renderer, and both keys are missing rather than 0.
    if (render.renderer) {
        w.Key("texturesMiB");
        w.Number(static_cast<double>(render.renderer->stats().textureBytes) / kMiB);
        w.Key("meshesMiB");
        w.Number(static_cast<double>(render.renderer->stats().meshBytes) / kMiB);
    }
    // The resident size after each phase of the start, as `startup` names them.
    w.Key("startupMiB");
    WritePhases(w, startup, &Startup::Phase::residentMiB);
    w.EndObject();
}

// Takes a copy, since nth_element reorders what it works on and the caller's list must keep its
// order. An even count gives the upper of the two middle values, not their mean: {4, 1, 3, 2}
// takes index 2 and gives 3.
double Median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

void WriteAudio(engine::Writer& w, const engine::World& world) {
    const auto* audio = world.findFacility<engine::Audio>();
    w.Key("audio");
    // No audio facility and a device that is not open look the same to the reader: the key is
    // there, with null.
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
        // The clip is read through its pointer, so it must still be alive when the report is
        // written.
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

}  // namespace

// Reads only what the run has gathered. The renderer and window in `render` are borrowed pointers,
// so call this while the world and its window still exist.
std::string ReportText(const RunStats& stats, const engine::World& world,
                       const RenderFigures& render, const Startup& startup,
                       const PaceFigures& pace) {
    engine::Writer w;
    w.BeginObject();
    w.Key("frames");
    // Every frame of the run, those of the start too; `frameMs` has a `frames` of its own, which
    // is smaller when some were not steady.
    w.Integer(static_cast<std::int64_t>(stats.frames()));
    w.Key("simulatedSeconds");
    w.Number(world.clock().time);
    w.Key("frameMs");
    w.BeginObject();
    w.Key("median");
    // A run that ends before its first steady frame gives 0 for all these figures; `frames` below
    // is then 0 as well, which tells it from a real 0.
    w.Number(stats.MedianFrameMs());
    w.Key("mean");
    w.Number(stats.MeanFrameMs());
    w.Key("p99");
    w.Number(stats.P99FrameMs());
    w.Key("max");
    w.Number(stats.MaxFrameMs());
    w.Key("frames");  // the steady frames these are over
    w.Integer(static_cast<std::int64_t>(stats.SteadyFrames()));
    // The same frames less their drawing (headless: the whole frame), summed and their mean.
    w.Key("simulation");
    w.BeginObject();
    w.Key("mean");
    w.Number(stats.MeanSimulationMs());
    w.Key("sum");
    w.Number(stats.SumSimulationMs());
    w.EndObject();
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
        // Over every drawn frame, the first ones too, unlike the steady figures above; the median
        // keeps a few slow ones from shifting it much.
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
    // Stays 0 in a short run: Session's Pace needs two drawn frames that start a second or more
    // after the run began.
    w.Number(pace.measured);
    w.Key("sleptMs");
    w.Number(pace.sleptMs);
    w.EndObject();
    WriteAudio(w, world);
    // Without the facility the key is missing, where audio would write null.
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
    WritePhases(w, startup, &Startup::Phase::ms);
    // The medians above have sorted copies by now, 0.5 MiB for a full list of 65,536 figures, and
    // `heapPeakMiB` includes such a copy if it set a new peak.
    WriteMemory(w, render, startup);
    // The game's parts go into the root object, still open here, so they must close whatever they
    // open and use keys not taken above.
    game::WriteReport(w, world);
    game::WriteSettingsReport(w, world);
    w.EndObject();
    return w.Text();
}

}  // namespace app

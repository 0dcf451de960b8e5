#pragma once
// The run's report: one JSON object, what --report prints and the page's script reads.

#include <chrono>
#include <string>
#include <vector>

#include "app/run_stats.h"

namespace engine {
class Renderer;
class Window;
class World;
}  // namespace engine

namespace app {

// What a run that draws measured.
struct RenderFigures {
    const engine::Renderer* renderer = nullptr;
    const engine::Window* window = nullptr;
    std::vector<double> drawMs;
    double firstFrameMs = 0.0;  // process start to the first frame on the screen
    int samples = 0;            // multisampling the window got
};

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
    void Mark(const char* phase);
};

// How fast the frames came: the cap and what was measured.
struct PaceFigures {
    int cap = 0;            // [frames/s] the cap at the end of the run; 0: none
    double measured = 0.0;  // [frames/s] frames over wall time after the first second
    double sleptMs = 0.0;   // [ms] slept a frame, on average, waiting for the next one
};

std::string ReportText(const RunStats& stats, const engine::World& world,
                       const RenderFigures& render, const Startup& startup,
                       const PaceFigures& pace);

}  // namespace app

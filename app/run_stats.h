#pragma once
// Figures of a run, gathered frame by frame, for --report.

#include <cstdint>
#include <vector>

namespace app {

class RunStats {
public:
    RunStats() {
        frameMs_.reserve(1 << 16);
        allocations_.reserve(1 << 16);
    }
    // `steady`: past the first second (or --steady-after), when start-up work is done. The
    // figures below are over the steady frames only: the first frame (the scene's start, its
    // navigation bake) and the rest of the start never show in them.
    // `drawingMs`: the part of the frame that drew the picture and put it on the screen.
    void AddFrame(double milliseconds, std::uint64_t allocations, bool steady,
                  double drawingMs = 0.0);

    std::uint64_t frames() const { return frames_; }
    // The steady frames the figures are over (the first 65,536 of them).
    std::uint64_t SteadyFrames() const { return frameMs_.size(); }
    double MedianFrameMs() const;
    // The steady frames' mean: where a clock's ticks are coarser than a frame (a browser's
    // timer), the mean of many frames still comes out, while the median sits on a tick.
    double MeanFrameMs() const;
    // The steady frames' simulation: each frame less its drawing, so that a run that draws
    // some frames (a browser at a speed, a window) compares with one that draws none.
    double MeanSimulationMs() const;
    double SumSimulationMs() const { return simulationMs_; }
    double P99FrameMs() const;
    double MaxFrameMs() const;
    std::uint64_t MedianAllocations() const;
    std::uint64_t MaxAllocations() const;

private:
    std::uint64_t frames_ = 0;
    std::vector<double> frameMs_;
    double simulationMs_ = 0.0;  // summed over the frames in frameMs_
    std::vector<std::uint64_t> allocations_;
};

}  // namespace app

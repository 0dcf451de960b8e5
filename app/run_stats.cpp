/*
 * Keeps the steady frames' times and allocations in lists that stay within their reserved size,
 * and works out each figure when asked. Percentiles sort a copy, while means and maxima read the
 * list in place. With no steady frame these figures are 0.
 */
#include "app/run_stats.h"

#include <algorithm>

namespace app {
namespace {
template <class T>
T Percentile(std::vector<T> values, double p) {
    if (values.empty()) return T{};
    std::sort(values.begin(), values.end());
    // Rounds to the nearest rank, with no blending of neighbours: 4 values at 0.5 give 1.5 + 0.5 =
    // 2, the third smallest.
    std::size_t at = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(at, values.size() - 1)];
}
}  // namespace

void RunStats::AddFrame(double milliseconds, std::uint64_t allocations, bool steady,
                        double drawingMs) {
    frames_++;
    // Growing these lists would count as the frame's own allocations; past their
    // reserved size the figures stop growing rather than disturb what they measure.
    if (!steady) return;
    if (frameMs_.size() < frameMs_.capacity()) {
        frameMs_.push_back(milliseconds);
        // Summed only when the frame's time is kept, so that dividing by the list's size gives a
        // true mean. A frame of 5 ms with 6 ms of drawing adds 0, not -1.
        simulationMs_ += std::max(0.0, milliseconds - drawingMs);
    }
    if (allocations_.size() < allocations_.capacity()) allocations_.push_back(allocations);
}

double RunStats::MedianFrameMs() const {
    return Percentile(frameMs_, 0.5);
}
double RunStats::MeanFrameMs() const {
    if (frameMs_.empty()) return 0.0;
    double sum = 0.0;
    for (const double ms : frameMs_) sum += ms;
    return sum / static_cast<double>(frameMs_.size());
}
double RunStats::MeanSimulationMs() const {
    return frameMs_.empty() ? 0.0 : simulationMs_ / static_cast<double>(frameMs_.size());
}
double RunStats::P99FrameMs() const {
    return Percentile(frameMs_, 0.99);
}
double RunStats::MaxFrameMs() const {
    return frameMs_.empty() ? 0.0 : *std::max_element(frameMs_.begin(), frameMs_.end());
}
std::uint64_t RunStats::MedianAllocations() const {
    return Percentile(allocations_, 0.5);
}
std::uint64_t RunStats::MaxAllocations() const {
    return allocations_.empty() ? 0 : *std::max_element(allocations_.begin(), allocations_.end());
}

}  // namespace app

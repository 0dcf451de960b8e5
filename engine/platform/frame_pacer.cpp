#include "engine/platform/frame_pacer.h"

#include <algorithm>
#include <thread>

namespace engine {

int FramePacer::EffectiveCap() const {
    // An unpaced run (headless) stays unpaced: the saver lowers a cap, it sets none.
    if (cap_ == 0) return 0;
    int cap = cap_;
    if (batterySaver_) cap = std::min(cap, kBatterySaverCap);
    if (hidden_) cap = std::min(cap, kHiddenCap);
    return cap;
}

FramePacer::Clock::time_point FramePacer::NextDue(Clock::time_point now) {
    const int cap = EffectiveCap();
    if (cap <= 0) {
        started_ = false;
        return now;
    }
    const auto period =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / cap));
    if (!started_) {
        started_ = true;
        due_ = now;
    }
    due_ += period;
    // Late by more than a frame: start the grid again from now.
    if (due_ < now) due_ = now;
    return due_;
}

double FramePacer::WaitForNextFrame() {
    ++frames_;
    const Clock::time_point now = Clock::now();
    const Clock::time_point due = NextDue(now);
    if (due <= now) return 0.0;
    std::this_thread::sleep_until(due);
    const double slept = std::chrono::duration<double>(Clock::now() - now).count();
    slept_ += slept;
    return slept;
}

}  // namespace engine

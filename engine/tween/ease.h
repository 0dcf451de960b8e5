#pragma once
// Ease: how a tween's progress (0..1 of its duration) maps to the share of the way from
// its start value to its end value. The curves are tweeny's.

namespace engine {

enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InSine,
    OutSine,
    InOutSine,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,  // overshoot
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

// The eased share at `t` (clamped to 0..1); exactly 0 at 0 and 1 at 1 for every curve.
float Evaluate(Ease ease, float t);

}  // namespace engine

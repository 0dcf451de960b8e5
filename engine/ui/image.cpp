/*
 * Keeps the fill amount within 0..1 on reading as well as on setting, since Describe binds the raw
 * field.
 */
#include "engine/ui/image.h"

#include <cmath>

namespace engine {

namespace {
float Clamp01(float v) {
    if (!(v > 0.0f)) return 0.0f;  // also NaN
    return v < 1.0f ? v : 1.0f;
}
}  // namespace

float Image::fillAmount() const {
    return Clamp01(fillAmount_);
}

void Image::SetFillAmount(float amount) {
    fillAmount_ = Clamp01(amount);
}

}  // namespace engine

#pragma once
// Rescaling a sprite's pixels on the CPU: what drawing it over a render target of the new
// size gives with that filter (sampled at pixel centres, edges clamped). Headless runs
// and tools use it; the renderer does the same on the GPU when it has a context.

#include <memory>

#include "engine/core/asset.h"

namespace engine {

enum class FilterMode { Point = 0, Bilinear = 1, Trilinear = 2 };

// A new sprite of width × height holding `source` rescaled. Trilinear filters like
// Bilinear (there are no smaller copies on the CPU). A source without pixels gives a
// sprite of the new size without pixels. Throws std::invalid_argument for a size outside
// 1..16384 or a source whose pixels do not match its size.
std::shared_ptr<Sprite> ScaleSprite(const Sprite& source, int width, int height, FilterMode mode);

}  // namespace engine

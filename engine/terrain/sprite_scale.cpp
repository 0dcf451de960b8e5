/*
 * Resamples an RGBA sprite, four bytes a pixel, to a new size. Each output pixel's centre is
 * mapped to a 0..1 position and from there into the source, where either one texel is copied or
 * four are blended. Reads go through one clamping lookup, so positions past an edge repeat the
 * edge texel.
 */
#include "engine/terrain/sprite_scale.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {
namespace {

constexpr int kMaxSide = 16384;

bool SideOk(int side) {
    return side >= 1 && side <= kMaxSide;
}

}  // namespace

std::shared_ptr<Sprite> ScaleSprite(const Sprite& source, int width, int height, FilterMode mode) {
    if (!SideOk(width) || !SideOk(height))
        throw std::invalid_argument("ScaleSprite: cannot make a " + std::to_string(width) + " x " +
                                    std::to_string(height) + " sprite");
    auto out = std::make_shared<Sprite>();
    out->width = width;
    out->height = height;
    const std::vector<std::uint8_t> pixels = source.ReadPixels();
    // Comes before the source's size check, so a source without pixels passes whatever its width
    // and height say.
    if (pixels.empty()) return out;
    if (!SideOk(source.width) || !SideOk(source.height) ||
        pixels.size() != static_cast<std::size_t>(source.width) * source.height * 4)
        throw std::invalid_argument("ScaleSprite: the source's pixels do not match its size");

    const int sw = source.width, sh = source.height;
    auto texel = [&](int x, int y, int channel) -> float {
        x = std::clamp(x, 0, sw - 1);
        y = std::clamp(y, 0, sh - 1);
        return pixels[(static_cast<std::size_t>(y) * sw + x) * 4 + channel];
    };
    out->rgba.resize(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(height);
        for (int x = 0; x < width; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(width);
            std::uint8_t* pixel = &out->rgba[(static_cast<std::size_t>(y) * width + x) * 4];
            if (mode == FilterMode::Point) {
                // The min keeps the index in range should the float product round up to sw.
                const int sx = std::min(static_cast<int>(u * sw), sw - 1);
                const int sy = std::min(static_cast<int>(v * sh), sh - 1);
                for (int c = 0; c < 4; ++c) pixel[c] = static_cast<std::uint8_t>(texel(sx, sy, c));
                continue;
            }
            // Texel centres lie at half positions, hence the 0.5. Going from 4 wide to 2, x = 0
            // gives u = 0.25 and fx = 0.5, an even mix of texels 0 and 1.
            const float fx = u * static_cast<float>(sw) - 0.5f;
            const float fy = v * static_cast<float>(sh) - 0.5f;
            // Floor, since a cast would turn -0.25 into 0 and leave a negative weight. From 2 wide
            // to 4, x = 0 gives x0 = -1 and tx = 0.75, and both reads clamp to texel 0.
            const int x0 = static_cast<int>(std::floor(fx));
            const int y0 = static_cast<int>(std::floor(fy));
            const float tx = fx - static_cast<float>(x0);
            const float ty = fy - static_cast<float>(y0);
            for (int c = 0; c < 4; ++c) {
                const float top = texel(x0, y0, c) * (1 - tx) + texel(x0 + 1, y0, c) * tx;
                const float bottom =
                    texel(x0, y0 + 1, c) * (1 - tx) + texel(x0 + 1, y0 + 1, c) * tx;
                const float value = top * (1 - ty) + bottom * ty;
                pixel[c] = static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L));
            }
        }
    }
    return out;
}

}  // namespace engine

/*
 * Builds the byte buffer for a texture, largest level first. Both makers check the size, fill
 * level 0 and, when asked, let AddLevels append the smaller levels, each computed from the one
 * before. RGBA input that is white throughout goes through the coverage maker, so it ends up with
 * one channel. The level sizes and offsets are derived from width, height and channels, so those
 * are set before any level is added.
 */
#include "engine/core/texture_pixels.h"

#include <algorithm>
#include <stdexcept>

namespace engine {

namespace {

// One level from the one before: each texel the rounded mean of a 2 x 2 block, the block
// clamped to the image at an odd edge.
template <int C>
void Halve(const std::uint8_t* from, int w, int h, std::uint8_t* to, int nw, int nh) {
    for (int y = 0; y < nh; ++y) {
        const std::uint8_t* row0 = from + std::size_t(y * 2) * w * C;
        // With h at 1 the second row clamps to the first, so a 4 x 1 level averages across pairs
        // only; x1 does the same for a width of 1.
        const std::uint8_t* row1 = from + std::size_t(std::min(y * 2 + 1, h - 1)) * w * C;
        std::uint8_t* out = to + std::size_t(y) * nw * C;
        for (int x = 0; x < nw; ++x) {
            const int x0 = x * 2 * C, x1 = std::min(x * 2 + 1, w - 1) * C;
            for (int c = 0; c < C; ++c) {
                const int sum = row0[x0 + c] + row0[x1 + c] + row1[x0 + c] + row1[x1 + c];
                // Adding 2 rounds to nearest: texels 0, 0, 1, 1 sum to 2 and give 1. Four times
                // 255 still gives 255, so the cast loses nothing.
                out[x * C + c] = static_cast<std::uint8_t>((sum + 2) / 4);
            }
        }
    }
}

void AddLevels(TexturePixels& p) {
    std::size_t total = p.bytes.size();
    int levels = 1;
    // Sizes the whole chain first: 5 x 3 is followed by 2 x 1 and 1 x 1, so levels ends at 3.
    for (int w = p.width, h = p.height; w > 1 || h > 1; ++levels) {
        w = std::max(1, w / 2), h = std::max(1, h / 2);
        total += std::size_t(w) * h * p.channels;
    }
    // Grown once, before any pointer is taken, because a resize may move the buffer that both from
    // and to point into.
    p.bytes.resize(total);
    p.levels = levels;
    for (int level = 1; level < levels; ++level) {
        const std::uint8_t* from = p.bytes.data() + p.offset(level - 1);
        std::uint8_t* to = p.bytes.data() + p.offset(level);
        const int w = p.levelWidth(level - 1), h = p.levelHeight(level - 1);
        const int nw = p.levelWidth(level), nh = p.levelHeight(level);
        if (p.channels == 1)
            Halve<1>(from, w, h, to, nw, nh);
        else
            Halve<4>(from, w, h, to, nw, nh);
    }
}

void CheckSize(int width, int height) {
    if (width <= 0 || height <= 0) throw std::invalid_argument("a texture needs a positive size");
}

}  // namespace

std::size_t TexturePixels::offset(int level) const {
    std::size_t at = 0;
    for (int l = 0; l < level; ++l) at += std::size_t(levelWidth(l)) * levelHeight(l) * channels;
    return at;
}

int TexturePixels::levelWidth(int level) const {
    // Shifting gives the same sizes as the repeated halving in AddLevels: 5 becomes 2, then 1, and
    // stays at 1.
    return std::max(1, width >> level);
}

int TexturePixels::levelHeight(int level) const {
    return std::max(1, height >> level);
}

TexturePixels MakeCoverageTexturePixels(int width, int height, std::vector<std::uint8_t> alpha,
                                        bool mipmapped) {
    CheckSize(width, height);
    if (alpha.size() != std::size_t(width) * height)
        throw std::invalid_argument("coverage needs one byte a texel");
    TexturePixels p;
    p.width = width;
    p.height = height;
    p.channels = 1;
    p.bytes = std::move(alpha);
    if (mipmapped) AddLevels(p);
    return p;
}

TexturePixels MakeTexturePixels(int width, int height, const std::uint8_t* rgba, bool mipmapped) {
    CheckSize(width, height);
    const std::size_t texels = std::size_t(width) * height;
    // Alpha takes no part in the test, so a fully transparent texel of another colour keeps the
    // image RGBA.
    bool white = true;
    for (std::size_t i = 0; i < texels && white; ++i)
        white = rgba[i * 4] == 255 && rgba[i * 4 + 1] == 255 && rgba[i * 4 + 2] == 255;
    if (white) {
        std::vector<std::uint8_t> alpha(texels);
        for (std::size_t i = 0; i < texels; ++i) alpha[i] = rgba[i * 4 + 3];
        return MakeCoverageTexturePixels(width, height, std::move(alpha), mipmapped);
    }
    TexturePixels p;
    p.width = width;
    p.height = height;
    p.channels = 4;
    p.bytes.assign(rgba, rgba + texels * 4);
    if (mipmapped) AddLevels(p);
    return p;
}

}  // namespace engine

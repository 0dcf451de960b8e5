#pragma once
// An sRGB colour with alpha, components 0..1. Content writes "#rrggbb", "#rrggbbaa" or
// [r, g, b(, a)].

#include <cstdint>

namespace engine {

struct Color {
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;

    static Color FromHex(std::uint32_t rgb, float alpha = 1.0f) {
        return {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f,
                alpha};
    }
    bool operator==(const Color&) const = default;
};

}  // namespace engine

#pragma once
// FontAtlas: glyphs of one TrueType font baked into one texture, with the metrics to lay
// text out. Measuring and layout need no renderer, so they work headless.
//
//   const FontAtlas& font = FontAtlas::Default();          // DejaVu Sans
//   float width = font.Measure("120", 36.0f);               // [px at size 36]
//   font.Layout("120", 36.0f, [](const GlyphQuad& q) { ... });
//
// Sizes: `size` is the height of a line (ascent + descent) in the caller's units (screen
// pixels for the UI, any unit in world space); every result scales linearly with it.
// Layout origin: x = 0 at the left of the line, y = 0 at the top of the line, y grows
// downwards (screen convention); the baseline is at y = ascent(size).
// Text is UTF-8; the atlas holds the printable ASCII and Latin-1 characters, anything else
// draws as '?'. One line: '\n' is not interpreted.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace engine {

class Sprite;
struct TexturePixels;

struct GlyphQuad {
    glm::vec4 rect{0.0f};  ///< {x, y, width, height} in layout units, y down
    glm::vec4 uv{0.0f};    ///< {u0, v0, u1, v1} in the atlas sprite, v0 at its top
};

class FontAtlas {
public:
    // The game's font, loaded on first use from the system's DejaVu Sans
    // (fonts-dejavu-core) or content/fonts/DejaVuSans.ttf. Throws ContentError when
    // neither can be read.
    static const FontAtlas& Default();
    // Bakes a TrueType file; throws ContentError naming the file when it is missing or
    // not a font.
    static std::unique_ptr<FontAtlas> Load(const std::string& ttfFile);

    // Width of one line of text at `size`.
    float Measure(std::string_view utf8, float size) const;
    float ascent(float size) const { return ascent_ * size; }
    // Calls `emit(const GlyphQuad&)` for every visible glyph, left to right. No allocation.
    template <class F>
    void Layout(std::string_view utf8, float size, F&& emit) const;

    // The atlas texture: white, the glyph coverage in alpha. Its pixels never change. The
    // sprite is made on first use, by the thread that asks: the atlas may be baked on a
    // thread of its own while a scene loads, and a record made there would take its number
    // in the middle of the scene's, at a different place from run to run (and what is seeded
    // by those numbers, particles, with it).
    const std::shared_ptr<Sprite>& sprite() const;

    // --- Glyph table (layout units for size 1) -----------------------------------------
    struct Glyph {
        glm::vec4 box{0.0f};  ///< {x0, y0, x1, y1} relative to the pen on the baseline
        glm::vec4 uv{0.0f};
        float advance = 0.0f;
    };
    static constexpr std::uint32_t kFirst = 32, kLast = 255;
    // The glyph drawn for a code point ('?' for the missing ones).
    const Glyph& glyph(std::uint32_t codePoint) const;
    // Decodes the next code point of UTF-8 text at `index` and moves past it; a broken
    // sequence yields U+FFFD and moves one byte.
    static std::uint32_t NextCodePoint(std::string_view utf8, std::size_t& index);

private:
    FontAtlas() = default;
    std::vector<Glyph> glyphs_;                            // kFirst..kLast
    float ascent_ = 0.0f;                                  // size-1 units
    std::string path_;                                     // the font file, the sprite's path
    mutable std::shared_ptr<const TexturePixels> pixels_;  // until the sprite takes them
    mutable std::once_flag spriteMade_;
    mutable std::shared_ptr<Sprite> sprite_;
};

template <class F>
void FontAtlas::Layout(std::string_view utf8, float size, F&& emit) const {
    float penX = 0.0f;
    const float baseline = ascent_ * size;
    for (std::size_t i = 0; i < utf8.size();) {
        const Glyph& g = glyph(NextCodePoint(utf8, i));
        if (g.box.z > g.box.x) {
            GlyphQuad q;
            q.rect = {penX + g.box.x * size, baseline + g.box.y * size, (g.box.z - g.box.x) * size,
                      (g.box.w - g.box.y) * size};
            q.uv = g.uv;
            emit(q);
        }
        penX += g.advance * size;
    }
}

}  // namespace engine

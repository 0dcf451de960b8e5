/*
 * Bakes a font's glyphs into one coverage texture and answers layout queries from a table of
 * size-1 metrics. Load fills the table and the pixels; sprite() later moves the pixels into a
 * Sprite, once. Measuring decodes UTF-8 with NextCodePoint, looks each code point up through
 * glyph() and scales the summed advances.
 */
#include "engine/render/font_atlas.h"

#include <algorithm>
#include <filesystem>
#include <mutex>

#include <stb/stb_truetype.h>

#include "engine/content/read_context.h"
#include "engine/content/resources.h"
#include "engine/core/asset.h"
#include "engine/core/texture_pixels.h"

namespace engine {

namespace {

constexpr int kAtlasSize = 512;
constexpr float kBakePixels = 40.0f;  // em size the glyphs are baked at
constexpr const char* kSystemFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

}  // namespace

const FontAtlas& FontAtlas::Default() {
    static std::unique_ptr<FontAtlas> font;
    static std::once_flag once;
    // If Load throws, the once flag stays unset, so the next call tries again. A file in the
    // content folder wins over the system's.
    std::call_once(once, [] {
        const std::string inContent = Resources::FilePath("fonts/DejaVuSans", ".ttf");
        font = Load(std::filesystem::exists(inContent) ? inContent : std::string(kSystemFont));
    });
    return *font;
}

std::unique_ptr<FontAtlas> FontAtlas::Load(const std::string& ttfFile) {
    std::string data;
    try {
        data = Resources::ReadText(ttfFile);
    } catch (const ContentError&) {
        throw ContentError(ttfFile + ": the font file cannot be read");
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
    stbtt_fontinfo info;
    // The length is tested first, because stb_truetype reads the header without knowing where the
    // data ends.
    if (data.size() < 12 || stbtt_GetFontOffsetForIndex(bytes, 0) < 0 ||
        !stbtt_InitFont(&info, bytes, stbtt_GetFontOffsetForIndex(bytes, 0)))
        throw ContentError(ttfFile + ": not a TrueType font");

    int ascent = 0, descent = 0, lineGap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
    // Descent is normally negative, so subtracting it adds the part below the baseline: 1900 and
    // -480 give 2380.
    const float lineUnits = static_cast<float>(ascent - descent);
    if (lineUnits <= 0.0f) throw ContentError(ttfFile + ": the font has no line height");

    // Bake at a size where a line (ascent - descent) is kBakePixels high.
    const int count = static_cast<int>(kLast - kFirst + 1);
    std::vector<stbtt_packedchar> packed(count);
    std::vector<unsigned char> coverage(kAtlasSize * kAtlasSize);
    stbtt_pack_context pack;
    // A stride of 0 means tightly packed rows; one pixel of padding keeps neighbouring glyphs
    // apart.
    if (!stbtt_PackBegin(&pack, coverage.data(), kAtlasSize, kAtlasSize, 0, 1, nullptr))
        throw ContentError(ttfFile + ": cannot pack the font atlas");
    stbtt_PackSetOversampling(&pack, 1, 1);
    const int ok = stbtt_PackFontRange(&pack, bytes, 0, kBakePixels, static_cast<int>(kFirst),
                                       count, packed.data());
    stbtt_PackEnd(&pack);
    if (!ok) throw ContentError(ttfFile + ": the glyphs do not fit the atlas");

    auto font = std::unique_ptr<FontAtlas>(new FontAtlas());
    font->ascent_ = static_cast<float>(ascent) / lineUnits;
    font->glyphs_.resize(count);
    const float toUnits = 1.0f / kBakePixels;  // size-1 units per baked pixel
    for (int i = 0; i < count; ++i) {
        const stbtt_packedchar& p = packed[i];
        Glyph& g = font->glyphs_[i];
        // Offsets are from the pen on the baseline with y down, so the parts above it are
        // negative. An advance of 20 baked pixels becomes 0.5, which is 18 at size 36.
        g.box = {p.xoff * toUnits, p.yoff * toUnits, p.xoff2 * toUnits, p.yoff2 * toUnits};
        g.uv = {p.x0 / float(kAtlasSize), p.y0 / float(kAtlasSize), p.x1 / float(kAtlasSize),
                p.y1 / float(kAtlasSize)};
        g.advance = p.xadvance * toUnits;
    }

    // White glyphs, their coverage in alpha, with their mipmaps: made here (at start, on a
    // thread beside the window opening) so that the first frame that writes only hands them
    // to the driver.
    font->path_ = ttfFile;
    font->pixels_ = std::make_shared<TexturePixels>(
        MakeCoverageTexturePixels(kAtlasSize, kAtlasSize, std::move(coverage), true));
    return font;
}

const std::shared_ptr<Sprite>& FontAtlas::sprite() const {
    // Later calls, from whichever thread, get the same sprite; pixels_ is empty once it has been
    // moved out.
    std::call_once(spriteMade_, [this] {
        auto sprite = std::make_shared<Sprite>();
        sprite->SetPath(path_);
        sprite->width = kAtlasSize;
        sprite->height = kAtlasSize;
        sprite->texturePixels = std::move(pixels_);
        sprite_ = std::move(sprite);
    });
    return sprite_;
}

const FontAtlas::Glyph& FontAtlas::glyph(std::uint32_t codePoint) const {
    // Control codes 127 to 159 have slots in the table but are drawn as '?', like everything out
    // of range. 'A' (65) is slot 33.
    if (codePoint < kFirst || codePoint > kLast || (codePoint >= 127 && codePoint < 160))
        codePoint = '?';
    return glyphs_[codePoint - kFirst];
}

float FontAtlas::Measure(std::string_view utf8, float size) const {
    float width = 0.0f;
    // NextCodePoint moves i by at least one byte, even on broken text, so the loop ends.
    for (std::size_t i = 0; i < utf8.size();) width += glyph(NextCodePoint(utf8, i)).advance;
    return width * size;
}

// `i` must be inside the text on entry. The lead byte gives the number of continuation bytes and
// the top bits of the result, and each continuation adds six bits: C3 A9 gives 3, then 3 * 64 + 41
// = 233.
std::uint32_t FontAtlas::NextCodePoint(std::string_view s, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char lead = byte(i);
    int extra = 0;
    std::uint32_t cp = 0;
    if (lead < 0x80) {
        ++i;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        cp = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        cp = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        cp = lead & 0x07;
    } else {
        ++i;
        return 0xFFFD;
    }
    // i + extra is the sequence's last byte; if that lies past the end, the text was cut short.
    if (i + extra >= s.size()) {
        ++i;
        return 0xFFFD;
    }
    for (int k = 1; k <= extra; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            // Skipping just the lead byte keeps what follows: C3 41 yields U+FFFD, then 'A'.
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    i += extra + 1;
    return cp;
}

}  // namespace engine

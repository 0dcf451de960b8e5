/*
 * Turns rectangles, loose triangles and text into one flat triangle list, with commands that each
 * cover a run of vertices sharing a sprite. Text becomes one AddQuad per glyph, and both AddQuad
 * and AddTriangles get their space from Reserve. Contents pile up until Clear.
 */
#include "engine/render/ui_batch.h"

#include "engine/render/font_atlas.h"

namespace engine {

void UiBatch::Clear() {
    vertices_.clear();
    commands_.clear();
}

// Only the last command can grow, which preserves draw order: sprites A, A, B, A give three
// commands. The returned pointer lasts until the next resize, so callers fill it at once.
UiVertex* UiBatch::Reserve(const Sprite* sprite, std::size_t count) {
    if (commands_.empty() || commands_.back().sprite != sprite) {
        commands_.push_back({sprite, static_cast<std::uint32_t>(vertices_.size()), 0});
    }
    commands_.back().count += static_cast<std::uint32_t>(count);
    vertices_.resize(vertices_.size() + count);
    return vertices_.data() + vertices_.size() - count;
}

void UiBatch::AddQuad(const glm::vec4& rect, const Color& color, const Sprite* sprite,
                      const glm::vec4& uv) {
    if (rect.z <= 0.0f || rect.w <= 0.0f || color.a <= 0.0f) return;
    UiVertex* v = Reserve(sprite, 6);
    const UiVertex tl{{rect.x, rect.y}, {uv.x, uv.y}, color};
    const UiVertex tr{{rect.x + rect.z, rect.y}, {uv.z, uv.y}, color};
    const UiVertex bl{{rect.x, rect.y + rect.w}, {uv.x, uv.w}, color};
    const UiVertex br{{rect.x + rect.z, rect.y + rect.w}, {uv.z, uv.w}, color};
    v[0] = tl;
    v[1] = bl;
    v[2] = br;
    v[3] = tl;
    v[4] = br;
    v[5] = tr;
}

void UiBatch::AddTriangles(std::span<const UiVertex> vertices, const Sprite* sprite) {
    // Eight vertices give 8 - 2 = 6, keeping each command's count a multiple of 3.
    const std::size_t count = vertices.size() - vertices.size() % 3;
    if (count == 0) return;
    UiVertex* v = Reserve(sprite, count);
    for (std::size_t i = 0; i < count; ++i) v[i] = vertices[i];
}

void UiBatch::AddText(std::string_view utf8, const glm::vec4& rect, float pixelHeight,
                      const Color& color, TextAlignment alignment) {
    if (utf8.empty() || pixelHeight <= 0.0f || color.a <= 0.0f) return;
    const FontAtlas& font = FontAtlas::Default();
    const float width = font.Measure(utf8, pixelHeight);
    float x = rect.x;
    // With a 200 px rect and 80 px text, Center shifts by 60 and Right by 120. Wider text makes
    // the shift negative and sticks out.
    if (alignment == TextAlignment::Center) x += (rect.z - width) * 0.5f;
    if (alignment == TextAlignment::Right) x += rect.z - width;
    const float y = rect.y + (rect.w - pixelHeight) * 0.5f;
    const Sprite* atlas = font.sprite().get();
    font.Layout(utf8, pixelHeight, [&](const GlyphQuad& q) {
        AddQuad({x + q.rect.x, y + q.rect.y, q.rect.z, q.rect.w}, color, atlas, q.uv);
    });
}

}  // namespace engine

#include "engine/render/font_atlas.h"

#include <gtest/gtest.h>

#include "engine/content/value.h"
#include "engine/core/asset.h"
#include "engine/core/texture_pixels.h"
#include "engine/core/world.h"
#include "engine/render/ui_batch.h"

namespace engine {
namespace font_atlas_test {

TEST(FontAtlas, MeasureScalesWithSizeAndMatchesLayout) {
    const FontAtlas& font = FontAtlas::Default();
    const float w36 = font.Measure("120 coins", 36.0f);
    EXPECT_GT(w36, 36.0f);
    EXPECT_NEAR(font.Measure("120 coins", 72.0f), 2.0f * w36, 1e-3f);
    EXPECT_LT(font.Measure("1", 36.0f), font.Measure("111", 36.0f));
    float right = 0.0f;
    int glyphs = 0;
    font.Layout("120 coins", 36.0f, [&](const GlyphQuad& q) {
        right = std::max(right, q.rect.x + q.rect.z);
        EXPECT_GE(q.rect.y, -1.0f);  // inside the line, top down
        EXPECT_LE(q.rect.y + q.rect.w, 36.0f + 1.0f);
        ++glyphs;
    });
    EXPECT_EQ(glyphs, 8);  // the space draws nothing
    EXPECT_NEAR(right, w36, 36.0f * 0.15f);
    ASSERT_TRUE(font.sprite());
    // The glyphs' coverage, one byte a texel, with every mipmap level down to 1 x 1.
    const TexturePixels* pixels = font.sprite()->texturePixels.get();
    ASSERT_TRUE(pixels);
    EXPECT_EQ(pixels->channels, 1);
    EXPECT_EQ(pixels->width, font.sprite()->width);
    EXPECT_EQ(pixels->levelWidth(pixels->levels - 1), 1);
}

TEST(FontAtlas, DecodesUtf8AndReplacesWhatItCannot) {
    struct Case {
        const char* text;
        std::vector<std::uint32_t> codePoints;
    };
    const Case cases[] = {
        {"A1", {'A', '1'}},
        {"\xc3\xa9", {0xE9}},              // é
        {"\xe2\x82\xac!", {0x20AC, '!'}},  // €
        {"\xf0\x9f\x98\x80", {0x1F600}},
        {"\xc3", {0xFFFD}},                       // cut short
        {"\xe2\x28\xa1", {0xFFFD, '(', 0xFFFD}},  // broken continuation
        {"\xff", {0xFFFD}},
    };
    for (const Case& c : cases) {
        std::vector<std::uint32_t> got;
        const std::string_view text = c.text;
        for (std::size_t i = 0; i < text.size();) got.push_back(FontAtlas::NextCodePoint(text, i));
        EXPECT_EQ(got, c.codePoints) << c.text;
    }
    const FontAtlas& font = FontAtlas::Default();
    EXPECT_EQ(&font.glyph(0x20AC), &font.glyph('?'));
    EXPECT_NE(&font.glyph(0xE9), &font.glyph('?'));
}

// The atlas is baked on a thread of its own while a scene loads: baking makes no record,
// so the scene's records are numbered the same in every run (particles are seeded by them).
// The sprite is made when first asked for.
TEST(FontAtlas, BakingMakesNoRecordTheSpriteComesWhenAskedFor) {
    const std::string file = FontAtlas::Default().sprite()->path();
    const Sprite before;
    const auto font = FontAtlas::Load(file);
    const Sprite after;
    EXPECT_EQ(after.GetInstanceID(), before.GetInstanceID() + 1);
    const Sprite* sprite = font->sprite().get();
    ASSERT_TRUE(sprite);
    EXPECT_GT(sprite->GetInstanceID(), after.GetInstanceID());
    EXPECT_EQ(font->sprite().get(), sprite) << "one sprite";
    EXPECT_EQ(sprite->path(), file);
}

TEST(FontAtlas, AFileThatIsNotAFontIsAContentError) {
    EXPECT_THROW(FontAtlas::Load("/nonexistent/font.ttf"), ContentError);
    EXPECT_THROW(FontAtlas::Load("/etc/hostname"), ContentError);
}

TEST(UiBatch, QuadsAndTextMergeBySpriteInOrder) {
    World world;
    UiBatch batch(world);
    Sprite icon;
    batch.AddQuad({0, 0, 10, 10}, Color{});
    batch.AddQuad({10, 0, 10, 10}, Color{});
    batch.AddQuad({0, 0, 0, 10}, Color{});  // empty: dropped
    batch.AddQuad({0, 0, 5, 5}, Color{}, &icon);
    batch.AddText("12", {0, 0, 100, 40}, 20.0f, Color{}, TextAlignment::Right);
    const UiVertex tri[4] = {};
    batch.AddTriangles(tri, nullptr);  // one triangle, the partial one dropped
    ASSERT_EQ(batch.commands().size(), 4u);
    EXPECT_EQ(batch.commands()[0].count, 12u);
    EXPECT_EQ(batch.commands()[1].sprite, &icon);
    EXPECT_EQ(batch.commands()[2].sprite, FontAtlas::Default().sprite().get());
    EXPECT_EQ(batch.commands()[2].count, 12u);
    EXPECT_EQ(batch.commands()[3].count, 3u);
    // Right aligned: the last glyph ends near the rectangle's right edge.
    float right = 0.0f;
    const auto& c = batch.commands()[2];
    for (std::uint32_t i = c.first; i < c.first + c.count; ++i)
        right = std::max(right, batch.vertices()[i].position.x);
    EXPECT_NEAR(right, 100.0f, 4.0f);
    batch.Clear();
    EXPECT_TRUE(batch.commands().empty());
    EXPECT_TRUE(batch.vertices().empty());
}

}  // namespace font_atlas_test
}  // namespace engine

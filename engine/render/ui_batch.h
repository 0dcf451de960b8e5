#pragma once
// UiBatch: the 2D layer drawn over the 3D scene, one frame at a time.
//
// How the UI fills it (this interface stays stable):
//   - Get it with `world.facility<engine::UiBatch>()`.
//   - In a facility's Draw hook with Order() below Renderer::kOrder (the UI's own
//     facility, for example Order() = 100), call Clear() and then add the items back to
//     front, whenever they changed: the batch keeps them, and the renderer draws what it
//     holds every frame, in the order added, after the 3D scene and the world-space
//     labels, with alpha blending and no depth test.
//   - Headless runs have no Renderer (`world.findFacility<engine::Renderer>()` is null);
//     the batch still works there, but nothing reads it, so filling it can be skipped.
//
// Coordinates are screen pixels of World::screenSize(), origin at the top left, y down:
// the same space as PointerState::position and Camera::WorldToScreenPoint.
//
// Textures are Sprites (engine/core/asset.h: width, height, rgba with row 0 at the top).
// The renderer uploads a sprite's pixels on first use and keeps the texture, keyed by the
// sprite's instance id; after changing a sprite's pixels call Renderer::InvalidateTexture.
// A null sprite, or one without pixels, draws a plain colour. The sprite must stay alive
// until the end of the frame (assets from Resources always do).
//
// Text: AddText lays a line out with the default font atlas (engine/render/font_atlas.h);
// FontAtlas::Measure gives the same widths headless, for layout.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/core/color.h"
#include "engine/core/facility.h"
#include "engine/render/text_alignment.h"

namespace engine {

class Sprite;
class World;

struct UiVertex {
    glm::vec2 position{0.0f};  ///< [px] screen, origin top left, y down
    glm::vec2 uv{0.0f};        ///< 0..1; v = 0 is the sprite's top row
    Color color;               ///< multiplies the texture; alpha 0..1
};

class UiBatch : public Facility {
public:
    struct Command {
        const Sprite* sprite = nullptr;  // null: plain colour
        std::uint32_t first = 0;         // first vertex
        std::uint32_t count = 0;         // vertices, a multiple of 3
    };

    explicit UiBatch(World&) {}

    // Forgets last frame's items; keeps the buffers (no allocation in steady frames).
    void Clear();

    // An axis-aligned rectangle. rect = {x, y, width, height} in pixels (x, y: top-left
    // corner); uv = {u0, v0, u1, v1}, the part of the sprite shown (v0 at its top).
    void AddQuad(const glm::vec4& rect, const Color& color, const Sprite* sprite = nullptr,
                 const glm::vec4& uv = {0.0f, 0.0f, 1.0f, 1.0f});
    // Free triangles (three vertices each; a trailing partial triangle is dropped): radial
    // fills, rotated images, anything that is not a plain rectangle.
    void AddTriangles(std::span<const UiVertex> vertices, const Sprite* sprite = nullptr);
    // One line of text inside rect = {x, y, width, height} [px], aligned horizontally as
    // asked and centred vertically; `pixelHeight` is the font size in screen pixels.
    void AddText(std::string_view utf8, const glm::vec4& rect, float pixelHeight,
                 const Color& color, TextAlignment alignment = TextAlignment::Center);

    // --- For the renderer ------------------------------------------------------------------
    const std::vector<UiVertex>& vertices() const { return vertices_; }
    const std::vector<Command>& commands() const { return commands_; }

private:
    UiVertex* Reserve(const Sprite* sprite, std::size_t count);

    std::vector<UiVertex> vertices_;
    std::vector<Command> commands_;
};

}  // namespace engine

#pragma once
// Text: the one text label of the game, on the UI and in the world (prices over tiles and
// over the ship), so "the first text label in a hierarchy" finds either.
//
// Under a Canvas (the object has a RectTransform) the UI draws it; anywhere else the
// renderer draws it in world space: a line in the object's local XY plane, read from its
// -Z side (turn it with a Billboard to face the camera), centred vertically on the
// object, aligned horizontally on it. Headless it keeps its fields like any component.
//
// A world label may carry a dark outline, so it reads on grass, paths and pale ground alike.
//
// Content: {"type": "Text", "text": "120", "fontSize": 36, "color": "#ffffff",
//           "alignment": "Center", "worldScale": 0.02, "outlineColor": "#1f2a1fe6"}

#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/render/text_alignment.h"

namespace engine {

class Camera;
class RenderScene;

class Text : public Component {
public:
    std::string text;
    float fontSize = 36.0f;  ///< height of a line; UI: canvas units; >= 0
    Color color;             ///< alpha fades the whole label
    TextAlignment alignment = TextAlignment::Center;
    float worldScale = 0.02f;  ///< [m per fontSize unit] in world space: 36 -> 0.72 m line
    // World labels: the outline drawn round the glyphs (alpha 0: none) and its width as a
    // fraction of the line height, 0..0.3.
    Color outlineColor{0.0f, 0.0f, 0.0f, 0.0f};
    float outlineWidth = 0.07f;
    // UI labels: a line wider than its rectangle is drawn smaller, so that it fits (a count
    // of four digits in a chip made for two).
    bool shrinkToFit = false;

    // The height [px] a UI label is drawn at in a rectangle `width` px wide, given the
    // height its size asks for.
    float FittedHeight(float height, float width) const;

    // Height of one line in world space [m].
    float worldLineHeight() const { return fontSize * worldScale; }
    // Whether it is a UI label (its object has a RectTransform); looked up again only when
    // the world's hierarchy changed.
    bool underCanvas() const;

    void OnEnable() override;
    void OnDisable() override;

    template <class B>
    static void Describe(B& type) {
        type.Field("text", &Text::text);
        type.Field("fontSize", &Text::fontSize);
        type.Field("color", &Text::color);
        type.Field("alignment", &Text::alignment);
        type.Field("worldScale", &Text::worldScale);
        type.Field("outlineColor", &Text::outlineColor);
        type.Field("outlineWidth", &Text::outlineWidth);
        type.Field("shrinkToFit", &Text::shrinkToFit);
    }

private:
    mutable std::uint64_t checkedVersion_ = ~std::uint64_t(0);  // World::structureVersion
    mutable bool underCanvas_ = false;
};

// Where a world label is drawn through `camera`: the screen rectangle (pixels, origin top
// left: min x, min y, max x, max y) round its line of glyphs. False when it draws nothing
// (a UI label, no text, invisible, no size) or lies behind the camera.
bool WorldLabelScreenRect(const Text& text, const Camera& camera, glm::vec4& out);
// How far [px] a world label fades out as it nears an area kept free of world labels.
inline constexpr float kWorldLabelFadeBand = 32.0f;
// How much of a world label shows (0..1) with its screen rectangle `rect` among the areas
// kept free of world labels (same layout): 0 over one or touching its edge, 1 at least
// kWorldLabelFadeBand clear of all, in between linearly with the gap to the nearest, so a
// price sliding under the interface's bar fades out instead of blinking off.
float WorldLabelVisibility(const glm::vec4& rect, const std::vector<glm::vec4>& areas);
// The same for a world label through `camera` among the areas of `scene`; 0 when it draws
// nothing or lies behind the camera.
float WorldLabelVisibility(const Text& text, const Camera& camera, const RenderScene& scene);
// Whether the renderer draws a world label this frame: its visibility is above 0.
bool WorldLabelShown(const Text& text, const Camera& camera, const RenderScene& scene);
// How much of a world label the renderer draws this frame (0..1), and so how much of what
// goes with it (the coin beside a tile's price, see MeshRenderer::fadesWith): 0 for a label
// that draws nothing (switched off or inactive, a UI label, no text, fully transparent),
// otherwise its WorldLabelVisibility; 1 whenever the scene has no area kept free of labels.
float WorldLabelDrawn(const Text& text, const Camera& camera, const RenderScene& scene);

}  // namespace engine

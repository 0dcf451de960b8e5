#include "engine/ui/ui_draw.h"

#include "engine/ui/event_system.h"

// The renderer's 2D layer (UiBatch) and the text label come with the rendering facility.
// Where they are part of the build the interface is drawn through them; a build without
// them (and every headless run) draws nothing, while EventSystem still builds its mesh.
#if __has_include("engine/render/ui_batch.h")

#include <vector>

#include "engine/core/world.h"
#include "engine/render/renderer.h"
#include "engine/render/text.h"
#include "engine/render/ui_batch.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"

namespace engine {

namespace {

Color Multiply(const Color& a, const Color& b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

struct Scratch {
    UiMesh mesh;
    std::vector<UiVertex> vertices;
    Scratch() {
        mesh.vertices.reserve(64);
        mesh.batches.reserve(4);
        vertices.reserve(64);
    }
};

}  // namespace

void DrawUi(World& world, const EventSystem& events) {
    if (!world.findFacility<Renderer>()) return;
    UiBatch& batch = world.facility<UiBatch>();
    // Nothing changed: the batch still holds what the last frame drew.
    if (!events.meshRebuilt() && !batch.commands().empty()) return;
    batch.Clear();
    static Scratch scratch;  // keeps its buffers: no allocation in steady frames
    const auto& elements = events.elements();
    const auto& layouts = events.layouts();
    for (std::size_t i = 0; i < elements.size(); ++i) {
        const EventSystem::Element& e = elements[i];
        if (!e.rect) continue;
        const Canvas& canvas = *e.canvas;
        const UiRect c = layouts[i].CanvasRect();
        const glm::vec2 a = canvas.CanvasToScreen(c.min), b = canvas.CanvasToScreen(c.max);
        const UiRect screen{{a.x, b.y}, {b.x, a.y}};
        if (const Image* image = e.image; image && image->enabled()) {
            Color color = image->color;
            if (e.button) color = Multiply(color, e.button->tint());
            scratch.mesh.Clear();
            scratch.mesh.AddImage(*image, screen, color, PivotOf(screen, e.rect->pivot));
            scratch.vertices.clear();
            for (const UiMeshVertex& v : scratch.mesh.vertices)
                scratch.vertices.push_back(UiVertex{v.position, v.uv, v.color});
            if (!scratch.vertices.empty())
                batch.AddTriangles(scratch.vertices, image->sprite.get());
        }
        if (const Text* text = e.text;
            text && text->enabled() && !text->text.empty() && text->color.a > 0.0f) {
            // The label's size scales with the canvas and with the element's scale.
            const float height = text->FittedHeight(
                text->fontSize * canvas.scaleFactor() * layouts[i].frame.scale.y, screen.size().x);
            batch.AddText(text->text,
                          {screen.min.x, screen.min.y, screen.size().x, screen.size().y}, height,
                          text->color, text->alignment);
        }
    }
}

}  // namespace engine

#else

namespace engine {

void DrawUi(World& /*world*/, const EventSystem& /*events*/) {}

}  // namespace engine

#endif

/*
 * Turns one interface image into coloured, textured triangles appended to the frame's mesh.
 * AddImage picks the shape: a whole quad, perhaps turned, a quad cut short by the fill amount, or
 * a fan of triangles round the centre. Each shape goes through Push, which extends the last batch
 * while the sprite stays the same, so drawing order is call order.
 */
#include "engine/ui/ui_mesh.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/image.h"
#include "engine/ui/ui_rect.h"

namespace engine {

namespace {

void Push(UiMesh& mesh, const Image& image, const UiMeshVertex* v, std::uint32_t count) {
    const Sprite* sprite = image.sprite.get();
    // Looks at the last batch alone: sprites A, A, B, A give three batches, since joining the last
    // A to the first would draw it under B.
    if (mesh.batches.empty() || mesh.batches.back().sprite != sprite) {
        UiMeshBatch b;
        b.sprite = sprite;
        // Read before the insert below, so it is the index of the batch's first vertex.
        b.firstVertex = static_cast<std::uint32_t>(mesh.vertices.size());
        mesh.batches.push_back(b);
    }
    mesh.batches.back().image = &image;
    mesh.batches.back().vertexCount += count;
    mesh.vertices.insert(mesh.vertices.end(), v, v + count);
}

void PushQuad(UiMesh& mesh, const Image& image, glm::vec2 p0, glm::vec2 p1, glm::vec2 uv0,
              glm::vec2 uv1, const Color& c) {
    const UiMeshVertex a{p0, uv0, c}, b{{p1.x, p0.y}, {uv1.x, uv0.y}, c},
        d{{p0.x, p1.y}, {uv0.x, uv1.y}, c}, e{p1, uv1, c};
    const UiMeshVertex quad[6] = {a, b, e, a, e, d};
    Push(mesh, image, quad, 6);
}

// A point on the border of the square [-1, 1]², at `degrees` clockwise from straight up.
glm::vec2 SquareBorder(float degrees) {
    const float r = degrees * 3.14159265358979f / 180.0f;
    const glm::vec2 d(std::sin(r), std::cos(r));
    // The larger component becomes ±1: 45° gives (0.707, 0.707), hence the corner (1, 1). The
    // divisor never falls below about 0.7.
    return d / std::max(std::fabs(d.x), std::fabs(d.y));
}

}  // namespace

void UiMesh::AddImage(const Image& image, const UiRect& rect, const Color& color,
                      glm::vec2 pivot) {
    const glm::vec2 size = rect.size();
    if (size.x <= 0.0f || size.y <= 0.0f || color.a <= 0.0f) return;
    if (image.type == ImageType::Simple) {
        PushQuad(*this, image, rect.min, rect.max, {0, 0}, {1, 1}, color);
        if (image.rotation != 0.0f) {
            // Counterclockwise as seen, on a screen whose y runs down.
            const float r = image.rotation * 3.14159265358979f / 180.0f;
            const float c = std::cos(r), s = std::sin(r);
            // Relies on PushQuad having just appended exactly six vertices; earlier images stay
            // untouched.
            for (auto v = vertices.end() - 6; v != vertices.end(); ++v) {
                const glm::vec2 d = v->position - pivot;
                // At 90° an offset of (10, 0) becomes (0, -10): right turns to up.
                v->position = pivot + glm::vec2(c * d.x + s * d.y, -s * d.x + c * d.y);
            }
        }
        return;
    }
    const float fill = image.fillAmount();
    if (fill <= 0.0f) return;
    switch (image.fillMethod) {
        case FillMethod::Horizontal:
            PushQuad(*this, image, rect.min, {rect.min.x + size.x * fill, rect.max.y}, {0, 0},
                     {fill, 1}, color);
            return;
        case FillMethod::Vertical:
            // Fills from the bottom: at 0.25 a 100 px high image keeps its lowest 25 px and v runs
            // from 0.75 to 1, so the sprite is cropped, not squashed.
            PushQuad(*this, image, {rect.min.x, rect.max.y - size.y * fill}, rect.max,
                     {0, 1 - fill}, {1, 1}, color);
            return;
        case FillMethod::Radial360: {
            const glm::vec2 centre = rect.center(), half = size * 0.5f;
            const float mirror = image.fillClockwise ? 1.0f : -1.0f;
            auto vertex = [&](glm::vec2 n) {  // n in [-1, 1]², y up
                // Mirrored before both position and uv are derived, so the sweep reverses but the
                // picture does not.
                n.x *= mirror;
                return UiMeshVertex{{centre.x + n.x * half.x, centre.y - n.y * half.y},
                                    {(n.x + 1) * 0.5f, (1 - n.y) * 0.5f},
                                    color};
            };
            const float end = fill * 360.0f;
            float from = 0.0f;
            const UiMeshVertex mid = vertex({0, 0});
            // Stopping at corners keeps each outer edge on one side of the rectangle. A fill of
            // 0.5 gives 0–45°, 45–135° and 135–180°.
            while (from < end) {
                // Up to the next corner (45°, 135°, ...) or the end of the fill.
                const float corner = std::floor((from + 45.0f) / 90.0f) * 90.0f + 45.0f;
                const float to = std::min(corner, end);
                const UiMeshVertex tri[3] = {mid, vertex(SquareBorder(from)),
                                             vertex(SquareBorder(to))};
                Push(*this, image, tri, 3);
                from = to;
            }
            return;
        }
    }
}

}  // namespace engine

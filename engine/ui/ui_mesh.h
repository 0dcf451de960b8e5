#pragma once
// UiMesh: the user interface of one frame as triangles in screen pixels, in drawing order,
// batched by sprite. The renderer uploads it as it is; headless runs build it too, so what
// would be drawn can be checked without a window.

#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/color.h"

namespace engine {

class Image;
class Sprite;
struct UiRect;

struct UiMeshVertex {
    glm::vec2 position;  ///< [px] top left origin, y down
    glm::vec2 uv;        ///< 0..1 over the sprite, v = 0 at its top row
    Color color;
};

// Consecutive triangles that use one sprite (null: plain colour).
struct UiMeshBatch {
    const Sprite* sprite = nullptr;
    const Image* image = nullptr;  ///< the last image that added to the batch
    std::uint32_t firstVertex = 0;
    std::uint32_t vertexCount = 0;  ///< a multiple of 3
};

struct UiMesh {
    std::vector<UiMeshVertex> vertices;  // triangles
    std::vector<UiMeshBatch> batches;

    void Clear() {
        vertices.clear();
        batches.clear();
    }
    // Adds the triangles of an image covering `screenRect` (pixels, y down), a simple one
    // turned by its rotation about `pivot` (pixels).
    void AddImage(const Image& image, const UiRect& screenRect, const Color& color,
                  glm::vec2 pivot);
};

}  // namespace engine

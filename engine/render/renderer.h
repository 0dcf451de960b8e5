#pragma once
// Renderer: draws the current world with OpenGL 3.3 core (shaders kept inside GLSL ES 3.00).
//
// It exists only in windowed and screenshot runs: the app creates it after the GL context
// (`world.facility<Renderer>()` needs a current context). Headless runs never create it,
// so they make no GL call at all. Each frame, in its Draw hook (Order() = kOrder, after
// every other facility's Draw):
//   1. shadow map of the main Light (casters inside the camera's shadow distance)
//   2. sky gradient, then the lit meshes (instanced per mesh and texture, frustum culled);
//      a mesh that goes with a world label (MeshRenderer::fadesWith) is left out or faded
//      with it, a faded one blended after the opaque ones
//   3. world-space text labels and particles (alpha blended, depth tested)
//   4. the world's picture onto the screen through the edge filter (SetSmoothEdges)
//   5. the UiBatch (engine/render/ui_batch.h), on top
// Objects that are inactive, renderers that are disabled and zero scales draw nothing.
//
// Textures: any Sprite with pixels can be drawn; the renderer uploads it on first use, with
// mipmaps, and the sprite's own copy of the pixels is then let go (the texture holds them).
// Give a drawn sprite new pixels with InvalidateTexture.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/facility.h"

namespace engine {

class Sprite;
class World;

struct RenderStats {
    std::uint32_t drawCalls = 0;   // last frame
    std::uint64_t triangles = 0;   // last frame
    std::uint32_t instances = 0;   // mesh instances drawn last frame (after culling)
    std::uint32_t culled = 0;      // mesh instances left out by the frustum last frame
    double drawMs = 0.0;           // [ms] CPU time of the last Draw
    std::size_t textureBytes = 0;  // every texture the renderer holds, mipmaps, shadow map and
                                   // the world's picture and depth
    std::size_t meshBytes = 0;     // vertex, index and streaming buffers
};

class Renderer : public Facility {
public:
    static constexpr int kOrder = 1000;

    // Needs a current GL 3.3 (or ES 3.0) context; throws std::runtime_error with the
    // driver's or the compiler's message when a shader or the shadow map cannot be made.
    explicit Renderer(World& world);
    ~Renderer() override;

    int Order() const override { return kOrder; }
    void Draw(World& world) override;
    void SceneUnloaded(World& world) override;

    // The size of the drawable [px]; the app calls it when the window changes.
    void SetViewport(glm::ivec2 size);
    glm::ivec2 viewport() const;

    // Smoothing of the world's edges (on by default): the world is drawn into a picture of
    // its own and put on the screen through an edge filter; off, it is copied unfiltered.
    // The UI, drawn on top, is never filtered.
    void SetSmoothEdges(bool on);
    bool smoothEdges() const;
    // Off: the frames go on without a picture (a run faster than the screen shows draws
    // only the last of several frames); the last picture stays on the screen.
    void SetDrawing(bool on);

    // --- Textures ----------------------------------------------------------------------
    // The GL texture name of a sprite's pixels, uploaded on first use (0 for none).
    std::uint32_t TextureFor(const Sprite& sprite);
    // Re-uploads the sprite's pixels the next time it is drawn (after they were changed;
    // a sprite without pixels keeps the texture it has).
    void InvalidateTexture(const Sprite& sprite);

    // --- Read-back ---------------------------------------------------------------------
    // The pixels of the last drawn frame, RGBA, row 0 at the top.
    void ReadPixels(std::vector<std::uint8_t>& rgba) const;

    const RenderStats& stats() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace engine

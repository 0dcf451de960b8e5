#pragma once
// MeshRenderer: draws a mesh with a material at its object's transform.
//
// Content: {"type": "MeshRenderer", "mesh": "box", "color": "#7cc36a"}
//          {"type": "MeshRenderer", "mesh": "quad", "texture": {"sprite": "icons/coin"}}
// The mesh is a built-in by name (see mesh.h); an unknown name is a content error. Code
// may give it a generated mesh instead (SetMesh). Nothing is drawn while the object is
// inactive, the renderer disabled or the scale zero.
//
// A mesh that belongs to a world label (the coin beside a tile's price) names it in
// "fadesWith" and is drawn only as much as that label is: left out, shadow and all, whenever
// the label is (under the interface's bars, or the label switched off or emptied), faded as
// it fades (its shadow kept), so no coin is left without its number. Unset, or the label
// gone, the mesh draws on its own.
//          {"type": "MeshRenderer", "mesh": "cylinder", "fadesWith": {"ref": "Price"}}

#include <memory>
#include <string>

#include "engine/content/codec.h"
#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/render/mesh.h"
#include "engine/render/text.h"

namespace engine {

class Camera;
class RenderScene;
class Sprite;

// A mesh field: a built-in mesh by name in content, or a generated mesh from code.
struct MeshRef {
    std::shared_ptr<const MeshData> mesh;
    bool operator==(const MeshRef&) const = default;
};

template <>
struct Codec<MeshRef> : ValueCodec<MeshRef> {
    static void Read(MeshRef& out, const Value& v, ReadContext& ctx);
    static void Write(const MeshRef& in, Writer& w);
};

class MeshRenderer : public Component {
public:
    MeshRef mesh;
    Color color;                      ///< multiplies the vertex colours and the texture
    bool vertexColors = true;         ///< use the mesh's vertex colours (else white)
    std::shared_ptr<Sprite> texture;  ///< optional; null draws the colour alone
    bool castShadows = true;
    Ref<Text> fadesWith;  ///< the world label it goes with; null: none
    /// [0..1] set by code (SeeThrough): below 1 it is drawn blended, showing what is behind.
    float opacity = 1.0f;

    void SetMesh(std::shared_ptr<const MeshData> m) { mesh.mesh = std::move(m); }

    void OnEnable() override;
    void OnDisable() override;

    template <class B>
    static void Describe(B& type) {
        type.Field("mesh", &MeshRenderer::mesh);
        type.Field("color", &MeshRenderer::color);
        type.Field("vertexColors", &MeshRenderer::vertexColors);
        type.Field("texture", &MeshRenderer::texture);
        type.Field("castShadows", &MeshRenderer::castShadows);
        type.Field("fadesWith", &MeshRenderer::fadesWith);
    }
};

// How much of a mesh the renderer draws this frame through `camera` (0..1, scaling its
// colour's alpha): its opacity, times, for one that goes with a world label, as much as the
// label is drawn (WorldLabelDrawn, the label's own rule).
float MeshDrawnFraction(const MeshRenderer& renderer, const Camera& camera,
                        const RenderScene& scene);

}  // namespace engine

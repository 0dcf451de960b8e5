/*
 * Reads and writes mesh fields by built-in name, keeps a mesh renderer listed in its world's
 * render scene while it is enabled, and works out how strongly it is drawn.
 */
#include "engine/render/mesh_renderer.h"

#include <algorithm>

#include "engine/render/render_scene.h"

namespace engine {

void Codec<MeshRef>::Read(MeshRef& out, const Value& v, ReadContext& ctx) {
    if (!v.IsString()) ctx.Fail(std::string("expected a mesh name, got ") + v.KindName());
    out.mesh = BuiltInMesh(v.AsString());
    if (!out.mesh)
        ctx.Fail("no mesh named \"" + v.AsString() + "\" (built-in meshes: " + BuiltInMeshNames() +
                 ")");
}

void Codec<MeshRef>::Write(const MeshRef& in, Writer& w) {
    if (in.mesh)
        w.String(in.mesh->name);
    else
        w.Null();
}

void MeshRenderer::OnEnable() {
    // A template's objects have no scene to join, hence the null check.
    if (RenderScene* scene = RenderScene::Of(*this)) scene->Add(this);
}

void MeshRenderer::OnDisable() {
    if (RenderScene* scene = RenderScene::Of(*this)) scene->Remove(this);
}

float MeshDrawnFraction(const MeshRenderer& renderer, const Camera& camera,
                        const RenderScene& scene) {
    const Text* label = renderer.fadesWith.get();
    // Clamped before the label's share scales it: an opacity of 1.5 with a half-faded label gives
    // 0.5.
    const float opacity = std::clamp(renderer.opacity, 0.0f, 1.0f);
    return label ? WorldLabelDrawn(*label, camera, scene) * opacity : opacity;
}

}  // namespace engine

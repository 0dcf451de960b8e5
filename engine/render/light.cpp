/*
 * Joins the light list of its world's RenderScene while enabled; that list keeps enabling order,
 * so its front is the main light, or null without world, scene or light.
 */
#include "engine/render/light.h"

#include "engine/core/world.h"
#include "engine/render/render_scene.h"

namespace engine {

Light* Light::main() {
    World* world = World::TryCurrent();
    RenderScene* scene = world ? world->findFacility<RenderScene>() : nullptr;
    return scene && !scene->lights().empty() ? scene->lights().front() : nullptr;
}

void Light::OnEnable() {
    if (RenderScene* scene = RenderScene::Of(*this)) scene->Add(this);
}

void Light::OnDisable() {
    if (RenderScene* scene = RenderScene::Of(*this)) scene->Remove(this);
}

}  // namespace engine

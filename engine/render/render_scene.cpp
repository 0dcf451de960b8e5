/*
 * Finds the scene through the component's object and its world; no world gives null.
 */
#include "engine/render/render_scene.h"

#include "engine/core/object.h"
#include "engine/core/world.h"

namespace engine {

RenderScene* RenderScene::Of(const Component& component) {
    World* world = component.object().world();
    return world ? &world->facility<RenderScene>() : nullptr;
}

}  // namespace engine

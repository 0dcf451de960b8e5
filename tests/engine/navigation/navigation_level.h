// What the navigation tests build their levels from.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/world.h"
#include "engine/navigation/nav_mesh_source.h"

namespace engine::navigation_level {

// An object at `p` whose box (or plane) is walkable ground or a solid for the bake.
inline NavMeshSourceTag& AddSource(World& world, const char* name, glm::vec3 p, glm::vec3 size,
                                   bool walkable,
                                   NavMeshSourceTag::Shape shape = NavMeshSourceTag::Shape::Box) {
    Object& o = world.CreateObject(name);
    o.transform().SetPosition(p);
    auto& tag = o.AddComponent<NavMeshSourceTag>();
    tag.size = size;
    tag.walkable = walkable;
    tag.shape = shape;
    return tag;
}

}  // namespace engine::navigation_level

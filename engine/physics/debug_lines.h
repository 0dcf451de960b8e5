#pragma once
// DebugLines: where facilities draw their debug wireframes (collider shapes, the navigation
// mesh). A renderer implements it and shows the lines behind a debug flag; tests may
// implement it to count what would be drawn.

#include <glm/glm.hpp>

#include "engine/core/color.h"

namespace engine {

class DebugLines {
public:
    virtual ~DebugLines() = default;
    // One segment in world space.
    virtual void AddLine(const glm::vec3& from, const glm::vec3& to, const Color& color) = 0;
};

}  // namespace engine

#pragma once
// What a navigation bake is built from.
//
// NavMeshGeometry collects world-space triangles, each walkable ground or a solid that
// blocks. Anything in the scene can add to it by implementing NavMeshSource on a component:
// NavMeshSourceTag (a box or a plane) does so now; a rendering mesh can later do the same
// with its own triangles.

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.h"

namespace engine {

class NavMeshGeometry {
public:
    // A triangle in world space. A walkable one is ground where it is flat enough; a
    // blocking one is never walked on and keeps agents off what lies under it.
    void AddTriangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, bool walkable);
    // A box of `size` around `center`, both in the space of `toWorld`.
    void AddBox(const glm::mat4& toWorld, const glm::vec3& center, const glm::vec3& size,
                bool walkable);
    // A horizontal rectangle of size.x × size.z around `center`, facing up.
    void AddPlane(const glm::mat4& toWorld, const glm::vec3& center, const glm::vec3& size,
                  bool walkable);
    void Clear();

    std::size_t triangleCount() const { return walkable_.size(); }
    std::size_t walkableCount() const;
    const std::vector<float>& vertices() const { return vertices_; }  // x, y, z per corner
    const std::vector<int>& triangles() const { return triangles_; }  // 3 corners each
    const std::vector<bool>& walkable() const { return walkable_; }

private:
    std::vector<float> vertices_;
    std::vector<int> triangles_;
    std::vector<bool> walkable_;
};

// Implemented by components that give geometry to a bake.
class NavMeshSource {
public:
    virtual ~NavMeshSource() = default;
    virtual void CollectGeometry(NavMeshGeometry& out) const = 0;
};

// Marks an object's box or plane as walkable ground or as a blocking solid for the bake.
class NavMeshSourceTag final : public Component, public NavMeshSource {
public:
    enum class Shape : std::uint8_t { Box, Plane };
    Shape shape = Shape::Box;
    glm::vec3 center{0.0f};  ///< [m] in the object's space
    glm::vec3 size{1.0f};    ///< [m] in the object's space; a plane uses x and z
    bool walkable = true;    ///< false: a solid that blocks (a wall, a rock)

    void CollectGeometry(NavMeshGeometry& out) const override;

    template <class B>
    static void Describe(B& type) {
        type.Field("shape", &NavMeshSourceTag::shape);
        type.Field("center", &NavMeshSourceTag::center);
        type.Field("size", &NavMeshSourceTag::size);
        type.Field("walkable", &NavMeshSourceTag::walkable);
    }
};

}  // namespace engine

#pragma once
// Meshes: triangle lists on the CPU (built-in primitives and meshes made by code). They
// need no renderer; the renderer uploads one to the GPU the first time it draws it (and
// again after MarkChanged).
//
// Built-in meshes, by the name content writes, all centred on the origin:
//   box       1 x 1 x 1
//   sphere    diameter 1
//   capsule   diameter 1, height 2, along Y
//   cylinder  diameter 1, height 2, along Y
//   cone      base diameter 1 at y = 0, apex at y = 1
//   plane     10 x 10 in XZ, facing +Y
//   quad      1 x 1 in XY, facing -Z (seen by a camera looking along +Z)

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/color.h"

namespace engine {

struct MeshVertex {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    glm::vec2 uv{0.0f};
    Color color;  ///< vertex colour, multiplied with the material's
};

class MeshData {
public:
    std::string name;
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;  ///< three per triangle, each < vertices.size()

    // Call after changing the vertices or indices: recomputes the bounds, checks the
    // indices (throws std::out_of_range naming the mesh) and makes the renderer
    // upload it again.
    void MarkChanged();
    // Appends a triangle with a flat normal (low-poly look), winding counter-clockwise.
    void AddTriangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c,
                     const Color& color = {});

    glm::vec3 boundsCenter() const { return (boundsMin_ + boundsMax_) * 0.5f; }
    glm::vec3 boundsExtents() const { return (boundsMax_ - boundsMin_) * 0.5f; }
    std::uint64_t version() const { return version_; }
    std::size_t triangleCount() const { return indices.size() / 3; }

private:
    glm::vec3 boundsMin_{0.0f}, boundsMax_{0.0f};
    std::uint64_t version_ = 0;
};

// The built-in mesh of that name (shared, never changes), or null.
std::shared_ptr<const MeshData> BuiltInMesh(std::string_view name);
// "box, sphere, ..." for error messages.
const char* BuiltInMeshNames();

std::shared_ptr<MeshData> MakeBoxMesh(const glm::vec3& size = glm::vec3(1.0f));
std::shared_ptr<MeshData> MakeSphereMesh(float radius = 0.5f, int segments = 16, int rings = 10);
std::shared_ptr<MeshData> MakeCapsuleMesh(float radius = 0.5f, float height = 2.0f,
                                          int segments = 16, int rings = 5);
std::shared_ptr<MeshData> MakeCylinderMesh(float radius = 0.5f, float height = 2.0f,
                                           int segments = 16);
std::shared_ptr<MeshData> MakeConeMesh(float radius = 0.5f, float height = 1.0f, int segments = 16);
std::shared_ptr<MeshData> MakePlaneMesh(float size = 10.0f);
std::shared_ptr<MeshData> MakeQuadMesh(float size = 1.0f);

}  // namespace engine

#pragma once
// NavMeshObstacle: carves a hole in the navigation mesh while it is enabled and its object
// active. The hole follows the object (position, yaw and scale) and is grown by the baked
// agent radius, so agents keep clear of it. Changes show in the mesh within a frame or two
// (the tile cache is updated after Update). An obstacle longer than a few tiles is carved
// as several pieces.

#include <array>
#include <cstdint>

#include <glm/glm.hpp>

#include "engine/core/component.h"

namespace engine {

class NavigationWorld;

class NavMeshObstacle final : public Component {
public:
    enum class Shape : std::uint8_t { Box, Cylinder };
    Shape shape = Shape::Box;
    glm::vec3 center{0.0f};  ///< [m] in the object's space
    glm::vec3 size{1.0f};    ///< [m] in the object's space; a cylinder's diameter is max(x, z)
    bool carving = true;     ///< false: the obstacle leaves the mesh alone

    ~NavMeshObstacle() override;
    void OnEnable() override;
    void OnDisable() override;
    // Whether its hole is in the mesh now.
    bool isCarved() const { return pieceCount_ > 0; }

    template <class B>
    static void Describe(B& type) {
        type.Field("shape", &NavMeshObstacle::shape);
        type.Field("center", &NavMeshObstacle::center);
        type.Field("size", &NavMeshObstacle::size);
        type.Field("carving", &NavMeshObstacle::carving);
    }

private:
    friend class NavigationWorld;
    static constexpr int kMaxPieces = 32;
    NavigationWorld* navigation_ = nullptr;
    std::array<std::uint32_t, kMaxPieces> pieces_{};  // tile cache obstacles
    int pieceCount_ = 0;
    glm::mat4 placedMatrix_{0.0f};  // the object's matrix when carved
    glm::vec3 placedCenter_{0.0f}, placedSize_{0.0f};
    Shape placedShape_ = Shape::Box;
    bool refused_ = false;  // non-finite values were logged
};

}  // namespace engine

#pragma once
// Bounds and Frustum: what a camera can see, as pure maths.
//
// A Frustum is made from a view-projection matrix in GL's clip convention (x, y and z in
// [-w, w]); its six planes face inwards. Intersects() is conservative the usual way: a
// box near a corner of the frustum may count as visible when it is not, never the other
// way round.

#include <array>

#include <glm/glm.hpp>

namespace engine {

// An axis-aligned box in world space.
struct Bounds {
    glm::vec3 center{0.0f};
    glm::vec3 extents{0.0f};  ///< [m] half the size, each >= 0

    static Bounds FromMinMax(const glm::vec3& min, const glm::vec3& max);
    glm::vec3 min() const { return center - extents; }
    glm::vec3 max() const { return center + extents; }
    glm::vec3 size() const { return extents * 2.0f; }
    // Grows to hold the point, or the other box.
    void Encapsulate(const glm::vec3& point);
    void Encapsulate(const Bounds& other);
    // The box around this one after `matrix` (a transform's local-to-world).
    Bounds Transformed(const glm::mat4& matrix) const;
};

// n · p + distance >= 0 on the inner side; n has unit length.
struct Plane {
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    float distance = 0.0f;
    float SignedDistance(const glm::vec3& p) const { return glm::dot(normal, p) + distance; }
};

class Frustum {
public:
    // Left, right, bottom, top, near, far.
    static Frustum FromViewProjection(const glm::mat4& viewProjection);

    bool Intersects(const Bounds& box) const;
    bool Intersects(const glm::vec3& center, float radius) const;
    const std::array<Plane, 6>& planes() const { return planes_; }

private:
    std::array<Plane, 6> planes_{};
};

}  // namespace engine

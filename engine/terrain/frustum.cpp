/*
 * Builds boxes and frustum planes and tests one against the other. FromViewProjection derives six
 * inward planes from a matrix, and both Intersects overloads reject a shape as soon as one plane
 * has it wholly on the outer side. Boxes are kept as centre and half size, so growing one goes
 * through its corners and back.
 */
#include "engine/terrain/frustum.h"

#include <cmath>

namespace engine {

Bounds Bounds::FromMinMax(const glm::vec3& min, const glm::vec3& max) {
    return {(min + max) * 0.5f, glm::abs(max - min) * 0.5f};
}

void Bounds::Encapsulate(const glm::vec3& point) {
    *this = FromMinMax(glm::min(min(), point), glm::max(max(), point));
}

void Bounds::Encapsulate(const Bounds& other) {
    *this = FromMinMax(glm::min(min(), other.min()), glm::max(max(), other.max()));
}

Bounds Bounds::Transformed(const glm::mat4& matrix) const {
    const glm::vec3 c(matrix * glm::vec4(center, 1.0f));
    const glm::mat3 m(matrix);
    // Absolute columns times the half sizes give the reach along each world axis: turned 45° about
    // y, extents (1, 1, 1) become about (1.41, 1, 1.41).
    const glm::mat3 a(glm::abs(m[0]), glm::abs(m[1]), glm::abs(m[2]));
    return {c, a * extents};
}

Frustum Frustum::FromViewProjection(const glm::mat4& m) {
    // glm indexes by column first, so row i is gathered across the four columns.
    auto row = [&](int i) { return glm::vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    const glm::vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    // Clip x >= -w means (r3 + r0) · p >= 0, and x <= w means (r3 - r0) · p >= 0; y and z follow
    // the same pattern.
    const glm::vec4 raw[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    Frustum f;
    for (int i = 0; i < 6; ++i) {
        const glm::vec3 n(raw[i]);
        const float length = glm::length(n);
        // A degenerate matrix gives planes that reject nothing rather than NaNs.
        if (!(length > 0.0f) || !std::isfinite(length)) {
            f.planes_[i] = {glm::vec3(0.0f), 0.0f};
            continue;
        }
        // Dividing w by the same length leaves the plane in place and makes SignedDistance a true
        // distance, which the sphere test compares with the radius.
        f.planes_[i] = {n / length, raw[i].w / length};
    }
    return f;
}

bool Frustum::Intersects(const Bounds& box) const {
    for (const Plane& p : planes_) {
        // The box's corner furthest along the plane's normal.
        const glm::vec3 corner = box.center + box.extents * glm::sign(p.normal);
        if (p.SignedDistance(corner) < 0.0f) return false;
    }
    return true;
}

bool Frustum::Intersects(const glm::vec3& center, float radius) const {
    for (const Plane& p : planes_)
        if (p.SignedDistance(center) < -radius) return false;
    return true;
}

}  // namespace engine

/*
 * Checks view-frustum culling against one simple camera, and the box arithmetic that feeds it.
 * Camera() builds the planes from a projection times a view matrix, and the cases place boxes and
 * spheres around them. Bounds are given as a centre and half sizes.
 */
#include "engine/terrain/frustum.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

namespace engine {
namespace frustum_test {

// A camera at the origin looking down -Z, 90° vertical field, square, near 1, far 100.
Frustum Camera() {
    // With a 90° square field the visible half width equals the distance ahead: at z = -10 the
    // sides are at x = ±10.
    const glm::mat4 projection = glm::perspective(glm::radians(90.0f), 1.0f, 1.0f, 100.0f);
    const glm::mat4 view = glm::lookAt(glm::vec3(0), glm::vec3(0, 0, -1), glm::vec3(0, 1, 0));
    return Frustum::FromViewProjection(projection * view);
}

TEST(Frustum, BoxesInsideTouchingOrOutside) {
    const Frustum f = Camera();
    struct Case {
        const char* name;
        glm::vec3 center;
        glm::vec3 extents;
        bool visible;
    };
    // The box at x = -13 ends at -12, outside even at its far face, where the edge is -11. The one
    // at -10.9 reaches -9.9 and counts as visible.
    const Case cases[] = {
        {"ahead", {0, 0, -10}, {1, 1, 1}, true},
        {"behind", {0, 0, 10}, {1, 1, 1}, false},
        {"beyond far", {0, 0, -102}, {1, 1, 1}, false},
        {"straddles far", {0, 0, -100.5f}, {1, 1, 1}, true},
        {"left, out", {-13, 0, -10}, {1, 1, 1}, false},
        {"left, touching the edge", {-10.9f, 0, -10}, {1, 1, 1}, true},
        {"above, out", {0, 30, -10}, {1, 1, 1}, false},
        {"zero size at a point ahead", {2, 2, -5}, {0, 0, 0}, true},
        {"around the camera", {0, 0, 0}, {50, 50, 50}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(f.Intersects(Bounds{c.center, c.extents}), c.visible) << c.name;
}

TEST(Frustum, Spheres) {
    const Frustum f = Camera();
    EXPECT_TRUE(f.Intersects({0, 0, -10}, 0.5f));
    EXPECT_FALSE(f.Intersects({0, 0, 5}, 1.0f));
    // From z = 5 a radius of 6 reaches z = -1, the near plane.
    EXPECT_TRUE(f.Intersects({0, 0, 5}, 6.0f)) << "reaches past the near plane";
}

TEST(Bounds, EncapsulateAndTransform) {
    // Zero extents make this a single point, from which the box then grows.
    Bounds b{{1, 1, 1}, {0, 0, 0}};
    b.Encapsulate(glm::vec3(3, -1, 1));
    EXPECT_EQ(b.min(), glm::vec3(1, -1, 1));
    EXPECT_EQ(b.max(), glm::vec3(3, 1, 1));
    b.Encapsulate(Bounds{{0, 0, 5}, {1, 1, 1}});
    EXPECT_EQ(b.min(), glm::vec3(-1, -1, 1));
    EXPECT_EQ(b.max(), glm::vec3(3, 1, 6));

    // The turn applies before the move. A quarter turn about Y swaps the x and z half sizes, 2 and
    // 0.5.
    const glm::mat4 turn = glm::rotate(glm::translate(glm::mat4(1), glm::vec3(10, 0, 0)),
                                       glm::radians(90.0f), glm::vec3(0, 1, 0));
    Bounds moved = Bounds{{0, 0, 0}, {2, 1, 0.5f}}.Transformed(turn);
    EXPECT_NEAR(moved.center.x, 10.0f, 1e-5f);
    EXPECT_NEAR(moved.extents.x, 0.5f, 1e-5f);
    EXPECT_NEAR(moved.extents.z, 2.0f, 1e-5f);
}

}  // namespace frustum_test
}  // namespace engine

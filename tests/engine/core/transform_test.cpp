#include <gtest/gtest.h>

#include <cmath>

#include <glm/gtc/epsilon.hpp>

#include "engine/core/world.h"

namespace transform_test {

void ExpectNear(const glm::vec3& a, const glm::vec3& b) {
    EXPECT_TRUE(glm::all(glm::epsilonEqual(a, b, 1e-4f)))
        << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y << ", " << b.z
        << ")";
}

TEST(Transform, WorldPoseComposesTheParentChain) {
    engine::World world;
    engine::Object& parent = world.CreateObject("parent");
    engine::Object& child = world.CreateObject("child", &parent.transform());
    parent.transform().SetLocalPosition({10, 0, 0});
    parent.transform().SetLocalEulerAngles({0, 90, 0});
    parent.transform().SetLocalScale({2, 2, 2});
    child.transform().SetLocalPosition({0, 0, 1});
    // Turned a quarter to the right, +Z of the parent points along +X of the world.
    ExpectNear(child.transform().position(), {12, 0, 0});
    ExpectNear(child.transform().forward(), {1, 0, 0});

    child.transform().SetPosition({0, 5, 0});
    ExpectNear(child.transform().position(), {0, 5, 0});
    parent.transform().SetLocalPosition({0, 0, 0});  // moving the parent moves the child
    ExpectNear(child.transform().position(), {-10, 5, 0});
}

// Whatever was read before, a move above a transform reaches its world pose: the root's own
// pose read alone (its children's caches never made), the whole chain read, and a child
// brought in with its cache made.
TEST(Transform, ACachedPoseFollowsEveryMoveAboveIt) {
    engine::World world;
    engine::Transform& root = world.CreateObject("root").transform();
    engine::Transform& mid = world.CreateObject("mid", &root).transform();
    engine::Transform& leaf = world.CreateObject("leaf", &mid).transform();
    engine::Transform& other = world.CreateObject("other").transform();
    mid.SetLocalPosition({0, 1, 0});
    leaf.SetLocalPosition({0, 0, 1});

    root.SetLocalPosition({1, 0, 0});
    ExpectNear(root.position(), {1, 0, 0});  // only the root's cache is made
    root.SetLocalPosition({2, 0, 0});
    ExpectNear(leaf.position(), {2, 1, 1});

    root.SetLocalPosition({3, 0, 0});  // every cache in the chain was made
    ExpectNear(leaf.position(), {3, 1, 1});
    ExpectNear(root.position(), {3, 0, 0});
    root.SetLocalPosition({4, 0, 0});
    root.SetLocalPosition({5, 0, 0});
    ExpectNear(mid.position(), {5, 1, 0});
    ExpectNear(leaf.position(), {5, 1, 1});

    other.SetPosition({0, 0, 7});
    ExpectNear(other.position(), {0, 0, 7});
    other.SetParent(&leaf, true);
    ExpectNear(other.position(), {0, 0, 7});
    root.SetLocalPosition({6, 0, 0});
    ExpectNear(other.position(), {1, 0, 7});
    ExpectNear(leaf.position(), {6, 1, 1});
}

TEST(Transform, ReparentingKeepsTheWorldPoseOrTheLocalOne) {
    engine::World world;
    engine::Object& a = world.CreateObject("a");
    engine::Object& b = world.CreateObject("b");
    a.transform().SetPosition({1, 2, 3});
    b.transform().SetPosition({5, 0, 0});
    a.transform().SetParent(&b.transform(), true);
    ExpectNear(a.transform().position(), {1, 2, 3});
    ExpectNear(a.transform().localPosition(), {-4, 2, 3});
    EXPECT_EQ(world.roots().size(), 1u);
    a.transform().SetParent(nullptr, false);
    ExpectNear(a.transform().position(), {-4, 2, 3});
    EXPECT_EQ(world.roots().size(), 2u);
    EXPECT_THROW(b.transform().SetParent(&b.transform()), std::logic_error);
}

TEST(Transform, LookAtTurnsForwardTowardsTheTarget) {
    struct Case {
        glm::vec3 from, target, forward;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 5}, {0, 0, 1}},
        {{0, 0, 0}, {3, 0, 0}, {1, 0, 0}},
        {{1, 1, 1}, {1, 1, -9}, {0, 0, -1}},
        {{0, 0, 0}, {0, 4, 0}, {0, 1, 0}},  // straight up still works
    };
    engine::World world;
    engine::Object& o = world.CreateObject("o");
    for (const Case& c : cases) {
        o.transform().SetPosition(c.from);
        o.transform().LookAt(c.target);
        ExpectNear(o.transform().forward(), c.forward);
    }
}

// Content's Euler angles turn Z first, then X, then Y, and read back as the same angles.
TEST(Transform, EulerAnglesTurnZThenXThenYAndRoundTrip) {
    struct Case {
        glm::vec3 euler;
        glm::vec3 forward, up;  // where +Z and +Y of the object point
    };
    const float h = 0.5f, r = std::sqrt(3.0f) / 2.0f;  // sin and cos of 30 degrees
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 1}, {0, 1, 0}},    {{0, 90, 0}, {1, 0, 0}, {0, 1, 0}},
        {{90, 0, 0}, {0, -1, 0}, {0, 0, 1}},  {{0, 0, 90}, {0, 0, 1}, {-1, 0, 0}},
        {{30, 90, 0}, {r, -h, 0}, {h, r, 0}}, {{90, 0, 90}, {0, -1, 0}, {-1, 0, 0}},  // Z before X
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "euler " << c.euler.x << " " << c.euler.y << " " << c.euler.z);
        const glm::quat q = engine::QuatFromEuler(c.euler);
        ExpectNear(q * glm::vec3(0, 0, 1), c.forward);
        ExpectNear(q * glm::vec3(0, 1, 0), c.up);
    }
    const glm::vec3 angles[] = {
        {0, 0, 0}, {30, 45, 60}, {0, 270, 0}, {80, 10, 350}, {330, 200, 15}};
    for (const glm::vec3& e : angles) {
        const glm::vec3 back = engine::EulerFromQuat(engine::QuatFromEuler(e));
        EXPECT_TRUE(glm::all(glm::epsilonEqual(back, e, 1e-3f)))
            << "(" << e.x << ", " << e.y << ", " << e.z << ") read back as (" << back.x << ", "
            << back.y << ", " << back.z << ")";
    }
}

// A part turning about one or two axes gets exactly the rotation the three turns make
// together: an angle of 0 left out changes nothing, whichever of them it is.
TEST(Transform, EulerAnglesOfZeroLeaveTheOtherTurnsExact) {
    const glm::vec3 full{-37.5f, 123.25f, 301.0f};
    for (int zeros = 0; zeros < 8; ++zeros) {
        glm::vec3 e = full;
        if (zeros & 1) e.x = 0.0f;
        if (zeros & 2) e.y = 0.0f;
        if (zeros & 4) e.z = 0.0f;
        const glm::vec3 r = glm::radians(e);
        const glm::quat expected = glm::angleAxis(r.y, glm::vec3(0, 1, 0)) *
                                   glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
                                   glm::angleAxis(r.z, glm::vec3(0, 0, 1));
        const glm::quat q = engine::QuatFromEuler(e);
        EXPECT_TRUE(q == expected) << "(" << e.x << ", " << e.y << ", " << e.z << ")";
    }
}

}  // namespace transform_test

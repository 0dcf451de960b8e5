#include "engine/render/camera.h"

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/render/register_render_types.h"

namespace engine {
namespace camera_test {

class CameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterRenderTypes();
        world.MakeCurrent();
    }
    World world;  // headless: the virtual 540 x 960 screen
};

// A camera at the origin looking along +Z: where world points land on the screen.
TEST_F(CameraTest, WorldToScreenPointKeepsRightRightAndUpUp) {
    Camera& camera = world.CreateObject("Camera").AddComponent<Camera>();
    struct Case {
        glm::vec3 world;
        bool right, below;  // of the screen's centre
    };
    const Case cases[] = {
        {{1, 0.5f, 10}, true, false},
        {{-1, 0.5f, 10}, false, false},
        {{1, -0.5f, 10}, true, true},
        {{-1, -0.5f, 10}, false, true},
    };
    for (const Case& c : cases) {
        const glm::vec3 s = camera.WorldToScreenPoint(c.world);
        EXPECT_EQ(s.x > 270.0f, c.right) << c.world.x << "," << c.world.y;
        // Screen y grows downwards: a point at world y -0.5 must land at a y above 480, one at 0.5
        // must not.
        EXPECT_EQ(s.y > 480.0f, c.below) << c.world.x << "," << c.world.y;
        EXPECT_FLOAT_EQ(s.z, 10.0f);
    }
    const glm::vec3 centre = camera.WorldToScreenPoint({0, 0, 7});
    EXPECT_NEAR(centre.x, 270.0f, 1e-3f);
    EXPECT_NEAR(centre.y, 480.0f, 1e-3f);
    // The sign of z tells a point behind the camera from one in front.
    EXPECT_LT(camera.WorldToScreenPoint({0, 0, -3}).z, 0.0f);
}

TEST_F(CameraTest, ScreenPointToRayGoesBackThroughTheProjectedPoint) {
    Object& o = world.CreateObject("Camera");
    o.transform().SetPosition({2, 9, -7});
    o.transform().SetEulerAngles({50, 15, 0});
    Camera& camera = o.AddComponent<Camera>();
    world.SetScreenSize({720, 1280});
    for (const glm::vec3 target : {glm::vec3(0, 0, 0), glm::vec3(3, 1, 4), glm::vec3(-5, 0, 8)}) {
        const glm::vec3 screen = camera.WorldToScreenPoint(target);
        const Ray ray = camera.ScreenPointToRay(glm::vec2(screen));
        const glm::vec3 toTarget = glm::normalize(target - ray.origin);
        // Only the direction is compared, since a ray carries no distance to the target. For unit
        // vectors a dot product of 0.99999 allows about a quarter of a degree.
        EXPECT_GT(glm::dot(toTarget, ray.direction), 0.99999f);
    }
}

// A view made for 540 x 960 on tall phones (9:19.5 to 9:21) and on a wider screen: the
// tall ones see the same width, from the same bottom edge, and more above; the wider one
// keeps the field of view.
TEST_F(CameraTest, ATallScreenKeepsTheReferenceWidthAndSeesMoreAbove) {
    Object& o = world.CreateObject("Camera");
    o.transform().SetPosition({0, 19, -11});
    o.transform().SetEulerAngles({55, 0, 0});
    Camera& camera = o.AddComponent<Camera>();
    camera.fieldOfView = 50.0f;
    camera.referenceAspect = 540.0f / 960.0f;
    world.SetScreenSize({540, 960});
    // On the ground: the points at the reference view's left edge, its bottom edge and
    // just beyond its top edge.
    const auto ground = [&](glm::vec2 screen) {
        const Ray ray = camera.ScreenPointToRay(screen);
        return ray.GetPoint(-ray.origin.y / ray.direction.y);
    };
    const glm::vec3 left = ground({0, 480}), bottom = ground({270, 960});
    const glm::vec3 beyondTop = ground({270, 0}) + glm::vec3(0, 0, 2);
    struct Case {
        glm::ivec2 screen;
        bool seesMore;
    };
    const Case cases[] = {{{390, 844}, true}, {{390, 845}, true}, {{360, 840}, true},
                          {{540, 960}, false}, {{720, 960}, false}};
    for (const Case& c : cases) {
        world.SetScreenSize(c.screen);
        const glm::vec2 size(c.screen);
        const glm::vec3 l = camera.WorldToScreenPoint(left) / glm::vec3(size, 1);
        const glm::vec3 b = camera.WorldToScreenPoint(bottom) / glm::vec3(size, 1);
        const glm::vec3 t = camera.WorldToScreenPoint(beyondTop) / glm::vec3(size, 1);
        const bool wider = c.screen.x * 960 > c.screen.y * 540;
        if (!wider) {
            EXPECT_NEAR(l.x, 0.0f, 1e-3f) << c.screen.x << "x" << c.screen.y;
        }
        EXPECT_NEAR(b.y, 1.0f, 1e-3f) << c.screen.x << "x" << c.screen.y;
        EXPECT_EQ(t.y > 0.0f, c.seesMore) << c.screen.x << "x" << c.screen.y;
        // Picking agrees with drawing.
        const Ray ray = camera.ScreenPointToRay(glm::vec2(b) * size);
        EXPECT_GT(glm::dot(glm::normalize(bottom - ray.origin), ray.direction), 0.99999f);
    }
    world.SetScreenSize({390, 844});
    camera.referenceAspect = 0.0f;
    EXPECT_LT(camera.WorldToScreenPoint(left).x, 0.0f) << "without it the sides are cut";
}

TEST_F(CameraTest, MainCameraPrefersTheTagThenTheFirstEnabled) {
    EXPECT_EQ(Camera::main(), nullptr);
    Camera& first = world.CreateObject("First").AddComponent<Camera>();
    Object& taggedObject = world.CreateObject("Tagged");
    taggedObject.SetTag("MainCamera");
    Camera& tagged = taggedObject.AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), &tagged);
    taggedObject.SetActive(false);
    EXPECT_EQ(Camera::main(), &first);
    first.SetEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr);
}

}  // namespace camera_test
}  // namespace engine

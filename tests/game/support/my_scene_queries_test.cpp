/*
 * Checks the My helpers that ask about a scene: picking by screen point, visibility, and snapping
 * an object to the ground. A shared fixture puts a camera at z = -10 and a 2 unit box at the
 * origin, and the expected coordinates follow from that layout. The tests move or remove objects
 * and ask again, each starting from a fresh world.
 */
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "game/support/my.h"

namespace {

// A camera 10 units behind the origin looking along +Z, and a box at the origin.
class SceneQueries : public ::testing::Test {
protected:
    SceneQueries() {
        engine::Object& cam = world.CreateObject("Camera");
        cam.SetTag("MainCamera");
        cam.transform().SetPosition({0, 0, -10});
        camera = &cam.AddComponent<engine::Camera>();
        // Half of the 2 units lies on each side of the origin, which gives the near face at z = -1
        // and the top at y = 1 expected below.
        box.AddComponent<engine::BoxCollider>().size = glm::vec3(2.0f);
        box.AddComponent<engine::MeshRenderer>();
        world.Frame(1.0 / 60.0);
    }
    // The camera looks straight at the origin, so a ray through the middle of the screen meets the
    // box at any screen size.
    glm::vec3 Centre() const {
        glm::ivec2 s = world.screenSize();
        return glm::vec3(s.x / 2.0f, s.y / 2.0f, 0.0f);
    }
    engine::World world;
    engine::Camera* camera = nullptr;
    // Declared after world because its initialiser calls into world.
    engine::Object& box = world.CreateObject("Box");
};

TEST_F(SceneQueries, RayCastFindsWhatIsUnderAScreenPointOrNothing) {
    glm::vec3 point(0.0f);
    EXPECT_EQ(My::RayCast(Centre(), point), &box);
    EXPECT_NEAR(point.z, -1.0f, 1e-3f) << "the near face of the box";
    EXPECT_EQ(My::RayCast(glm::vec3(2.0f, 2.0f, 0.0f), point), nullptr) << "the top left corner";
    EXPECT_EQ(point, glm::vec3(-1000.0f, -1000.0f, -1000.0f));
}

TEST_F(SceneQueries, RayCastWithNothingInTheSceneMissesEverything) {
    world.Destroy(box);
    world.Frame(1.0 / 60.0);
    // Starts at 1 so that the -1000 values can only come from the call, which writes the point
    // even when nothing is hit.
    glm::vec3 point(1.0f);
    EXPECT_EQ(My::RayCast(point), nullptr);
    EXPECT_EQ(point, glm::vec3(-1000.0f, -1000.0f, -1000.0f));
    EXPECT_EQ(My::RayCast(), nullptr);
}

TEST_F(SceneQueries, IsVisibleFollowsTheCameraView) {
    EXPECT_TRUE(My::IsVisible(box));
    // No frame is run after the move: the answer follows the position the box has now.
    box.transform().SetPosition({0, 0, -20});  // behind the camera
    EXPECT_FALSE(My::IsVisible(box));
    // An object without its own renderer is seen through the meshes below it.
    engine::Object& holder = world.CreateObject("Holder");
    holder.transform().SetPosition({0, 0, -20});
    engine::Object& part = world.CreateObject("Part", &holder.transform());
    part.AddComponent<engine::MeshRenderer>();
    part.transform().SetPosition({0, 0, 5});
    EXPECT_TRUE(My::IsVisible(holder, *camera));
}

TEST_F(SceneQueries, PlaceOnLevelSnapsToWhatIsBelowOrToTheNormalHeight) {
    engine::Object& walker = world.CreateObject("Walker");
    walker.transform().SetPosition({0, 3, 0});
    My::PlaceOnLevel(walker.transform(), ~0u, 10.0f, 0.5f, true, false);
    EXPECT_NEAR(walker.transform().position().y, 1.0f, 1e-3f) << "the top of the box";
    walker.transform().SetPosition({50, 3, 0});
    // At x = 50 the box is out of reach below the walker, so the y of 3 is replaced by the given
    // 0.5.
    My::PlaceOnLevel(walker.transform(), ~0u, 10.0f, 0.5f, false, false);
    EXPECT_FLOAT_EQ(walker.transform().position().y, 0.5f);
}

}  // namespace

/*
 * Exercises the My helpers that need a live world. One fixture sets up a camera and a box for
 * questions that are answered at once: what lies under a screen point, what is in view, how high
 * the ground is. The other starts with an empty world for effects that a call only starts and that
 * later frames carry on, so those tests run enough frames to pass the effect's duration.
 */
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/text.h"
#include "game/support/my.h"

namespace my_engine_helpers_test {

// A camera 10 units behind the origin looking along +Z, and a box at the origin.
class SceneQueries : public ::testing::Test {
protected:
    // The box already exists when this body runs, because member initialisers come first. The
    // closing frame lets the world take in the new components before a test asks about them.
    SceneQueries() {
        engine::Object& cam = world.CreateObject("Camera");
        cam.SetTag("MainCamera");
        cam.transform().SetPosition({0, 0, -10});
        camera = &cam.AddComponent<engine::Camera>();
        box.AddComponent<engine::BoxCollider>().size = glm::vec3(2.0f);
        box.AddComponent<engine::MeshRenderer>();
        world.Frame(1.0 / 60.0);
    }
    glm::vec3 Centre() const {
        glm::ivec2 s = world.screenSize();
        return glm::vec3(s.x / 2.0f, s.y / 2.0f, 0.0f);
    }
    engine::World world;
    engine::Camera* camera = nullptr;
    // Has to stay below world, since members are initialised in the order they are declared and
    // this one uses world.
    engine::Object& box = world.CreateObject("Box");
};

TEST_F(SceneQueries, RayCastFindsWhatIsUnderAScreenPointOrNothing) {
    glm::vec3 point(0.0f);
    EXPECT_EQ(My::RayCast(Centre(), point), &box);
    // A box of size 2 around the origin reaches from z = -1 to z = 1, and the camera stands at z =
    // -10.
    EXPECT_NEAR(point.z, -1.0f, 1e-3f) << "the near face of the box";
    EXPECT_EQ(My::RayCast(glm::vec3(2.0f, 2.0f, 0.0f), point), nullptr) << "the top left corner";
    // A miss overwrites the point with -1000 on each axis, so the earlier hit at z = -1 is not
    // left behind to be taken for a new one.
    EXPECT_EQ(point, glm::vec3(-1000.0f, -1000.0f, -1000.0f));
}

TEST_F(SceneQueries, RayCastWithNothingInTheSceneMissesEverything) {
    world.Destroy(box);
    world.Frame(1.0 / 60.0);
    glm::vec3 point(1.0f);
    EXPECT_EQ(My::RayCast(point), nullptr);
    EXPECT_EQ(point, glm::vec3(-1000.0f, -1000.0f, -1000.0f));
    EXPECT_EQ(My::RayCast(), nullptr);
}

TEST_F(SceneQueries, IsVisibleFollowsTheCameraView) {
    EXPECT_TRUE(My::IsVisible(box));
    box.transform().SetPosition({0, 0, -20});  // behind the camera
    EXPECT_FALSE(My::IsVisible(box));
    // An object without its own renderer is seen through the meshes below it.
    engine::Object& holder = world.CreateObject("Holder");
    // The holder itself is behind the camera at z = -10, so only the part can make it count as
    // visible.
    holder.transform().SetPosition({0, 0, -20});
    engine::Object& part = world.CreateObject("Part", &holder.transform());
    part.AddComponent<engine::MeshRenderer>();
    // This is a world position. Taken relative to the holder it would be z = -15, still behind the
    // camera.
    part.transform().SetPosition({0, 0, 5});
    EXPECT_TRUE(My::IsVisible(holder, *camera));
}

TEST_F(SceneQueries, PlaceOnLevelSnapsToWhatIsBelowOrToTheNormalHeight) {
    engine::Object& walker = world.CreateObject("Walker");
    walker.transform().SetPosition({0, 3, 0});
    My::PlaceOnLevel(walker.transform(), ~0u, 10.0f, 0.5f, true, false);
    EXPECT_NEAR(walker.transform().position().y, 1.0f, 1e-3f) << "the top of the box";
    // 50 units to the side there is no box below, so the height falls back to the 0.5 passed in.
    walker.transform().SetPosition({50, 3, 0});
    My::PlaceOnLevel(walker.transform(), ~0u, 10.0f, 0.5f, false, false);
    EXPECT_FLOAT_EQ(walker.transform().position().y, 0.5f);
}

}  // namespace my_engine_helpers_test

namespace my_engine_helpers_test {

class Effects : public ::testing::Test {
protected:
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Frame(1.0 / 60.0);
    }
    engine::World world;
};

TEST_F(Effects, LabelsCountToTheirNewValue) {
    engine::Object& o = world.CreateObject("Coins");
    auto& label = o.AddComponent<engine::Text>();
    label.text = "10";
    EXPECT_EQ(My::ScoreLerp(label, 20.0f, 0.5f), "15");
    // The step starts from the label's own text, which the call before moved to 15. With t = 0
    // there is no share of the way to go, so the minimum step of 1 gives 16.
    EXPECT_EQ(My::ScoreLerp(label, 16.0f, 0.0f), "16") << "always at least one step closer";
    // The current value is parsed from the text, so a label must hold a number before it can
    // count.
    label.text = "ten";
    EXPECT_THROW(My::ScoreLerp(label, 20.0f, 0.5f), std::invalid_argument);

    label.text = std::string("0");  // not a literal: g++ 12 warns falsely on its copy
    My::TextScore(label, 40, 0.5f);
    // 40 frames are about 0.67 s, longer than the 0.5 s count.
    Frames(40);
    EXPECT_EQ(label.text, "40");
}

TEST_F(Effects, ParaMoveFollowsAMovingPointAndMayDestroyTheFlyer) {
    engine::Object& flyer = world.CreateObject("Coin");
    engine::Object& goal = world.CreateObject("Bar");
    goal.transform().SetPosition({10, 0, 0});
    engine::Ref<engine::Object> flyerRef(flyer);
    My::ParaMove(flyer.transform(), goal.transform(), 0.5f, 3.0f, false);
    Frames(10);
    goal.transform().SetPosition({10, 0, 10});  // the goal moves during the flight
    // 40 frames in all, past the 0.5 s flight. Landing at the new place shows that the goal is
    // read during the flight and not just at the start.
    Frames(30);
    EXPECT_NEAR(glm::distance(flyer.transform().position(), goal.transform().position()), 0.0f,
                1e-3f);
    // The last argument asks for the flyer to be destroyed on arrival; the first flight passed
    // false and the flyer was still there afterwards.
    My::ParaMove(flyer.transform(), goal.transform(), 0.2f, 1.0f, true);
    Frames(20);
    EXPECT_FALSE(flyerRef);
}

TEST_F(Effects, FadeClearsEveryLabelAndImageBelow) {
    engine::Object& panel = world.CreateObject("Panel");
    auto& label = world.CreateObject("Label", &panel.transform()).AddComponent<engine::Text>();
    My::Fade(panel.transform(), 0.2f);
    Frames(20);
    EXPECT_FLOAT_EQ(label.color.a, 0.0f);
    // A hierarchy without meshes gives an empty list, not an error.
    EXPECT_EQ(My::GetMeshRendererRecursively(panel.transform()).size(), 0u);
}

}  // namespace my_engine_helpers_test

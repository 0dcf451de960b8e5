// SeeThrough: houses between the camera and a walker fade, smoothly, and come back.

#include "engine/render/see_through.h"

#include <gtest/gtest.h>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/register_render_types.h"

namespace engine {
namespace see_through_test {

constexpr double kFrame = 1.0 / 60.0;

// The game's view: the camera 19 m up and 11 m back from the walker, looking down.
class SeeThroughTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterRenderTypes();
        world.MakeCurrent();
        Object& camera = world.CreateObject("Camera");
        camera.transform().SetPosition({0, 19, -11});
        camera.transform().SetEulerAngles({55, 0, 0});
        seeThrough = &camera.AddComponent<SeeThrough>();
        walker = &world.CreateObject("Walker");
        seeThrough->targets.emplace_back(walker);
    }
    // A 5 x 3 x 5 m house: walls and a roof, children of one object.
    Object& House(const char* name, glm::vec3 at) {
        Object& house = world.CreateObject(name);
        house.transform().SetPosition(at);
        for (const float y : {1.4f, 3.3f}) {
            Object& part = world.CreateObject("Part");
            part.transform().SetParent(&house.transform(), false);
            part.transform().SetLocalPosition({0, y, 0});
            part.transform().SetLocalScale({5, y < 2 ? 2.8f : 1.0f, 5});
            part.AddComponent<MeshRenderer>().SetMesh(BuiltInMesh("box"));
        }
        seeThrough->occluders.emplace_back(&house);
        return house;
    }
    float RendererOpacity(Object& house) {
        return house.transform().children()[0]->object().GetComponent<MeshRenderer>()->opacity;
    }

    World world;
    SeeThrough* seeThrough = nullptr;
    Object* walker = nullptr;
};

TEST_F(SeeThroughTest, AHouseBetweenTheCameraAndTheWalkerFadesAndOneBesideDoesNot) {
    Object& before = House("Before", {0, 0, -3});  // he stands right behind it
    Object& beside = House("Beside", {7, 0, -3});
    Object& behind = House("Behind", {0, 0, 6});
    world.Frame(kFrame);
    EXPECT_TRUE(seeThrough->Hides(before));
    EXPECT_FALSE(seeThrough->Hides(beside));
    EXPECT_FALSE(seeThrough->Hides(behind));
    EXPECT_LT(seeThrough->OpacityOf(before), 1.0f) << "it starts to fade at once";
    EXPECT_GT(seeThrough->OpacityOf(before), seeThrough->fadedOpacity) << "but not in one frame";
    for (int f = 0; f < 30; ++f) world.Frame(kFrame);
    EXPECT_FLOAT_EQ(seeThrough->OpacityOf(before), seeThrough->fadedOpacity);
    EXPECT_FLOAT_EQ(RendererOpacity(before), seeThrough->fadedOpacity) << "every part fades";
    EXPECT_FLOAT_EQ(RendererOpacity(beside), 1.0f);
    EXPECT_FLOAT_EQ(RendererOpacity(behind), 1.0f);

    // He walks out from behind it: it comes back, step by step.
    walker->transform().SetPosition({0, 0, -12});
    float last = seeThrough->OpacityOf(before);
    for (int f = 0; f < 30; ++f) {
        world.Frame(kFrame);
        const float now = seeThrough->OpacityOf(before);
        EXPECT_GE(now, last);
        EXPECT_LT(now - last, 0.1f) << "frame " << f;
        last = now;
    }
    EXPECT_FALSE(seeThrough->Hides(before));
    EXPECT_FLOAT_EQ(RendererOpacity(before), 1.0f);
}

TEST_F(SeeThroughTest, AHouseNoLongerListedOrTheComponentOffShowsInFull) {
    Object& a = House("A", {0, 0, -3});
    Object& b = House("B", {0.5f, 0, -3.5f});
    for (int f = 0; f < 30; ++f) world.Frame(kFrame);
    ASSERT_LT(RendererOpacity(a), 1.0f);
    ASSERT_LT(RendererOpacity(b), 1.0f);
    seeThrough->occluders.erase(seeThrough->occluders.begin());
    world.Frame(kFrame);
    EXPECT_FLOAT_EQ(RendererOpacity(a), 1.0f);
    EXPECT_LT(RendererOpacity(b), 1.0f) << "the one still listed stays faded";
    seeThrough->SetEnabled(false);
    EXPECT_FLOAT_EQ(RendererOpacity(b), 1.0f);
}

}  // namespace see_through_test
}  // namespace engine

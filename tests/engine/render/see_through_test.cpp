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

// A fixed step of a sixtieth of a second makes the 30-frame loops below last half a second, which
// the tests take as enough for a fade to finish in either direction.
constexpr double kFrame = 1.0 / 60.0;

// The game's view: the camera 19 m up and 11 m back from the walker, looking down.
class SeeThroughTest : public ::testing::Test {
protected:
    // The object that carries SeeThrough is the viewpoint, and the walker stays at the origin.
    // From 19 up and 11 back, the line to him falls at atan(19 / 11), about 60 degrees, so he is
    // close to the middle of a view pitched by 55. The list of occluders starts empty and is
    // filled by House.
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
        // The height picks the part: walls centred at 1.4 and 2.8 high reach from 0 to 2.8, and
        // the roof centred at 3.3 and 1 high sits on them up to 3.8. Position and scale are set
        // after parenting, so they are relative to the house and follow it when it moves.
        for (const float y : {1.4f, 3.3f}) {
            Object& part = world.CreateObject("Part");
            part.transform().SetParent(&house.transform(), false);
            part.transform().SetLocalPosition({0, y, 0});
            part.transform().SetLocalScale({5, y < 2 ? 2.8f : 1.0f, 5});
            part.AddComponent<MeshRenderer>().SetMesh(BuiltInMesh("box"));
        }
        // Only the parent is listed, though it has no renderer of its own: the component has to
        // find the parts through the children.
        seeThrough->occluders.emplace_back(&house);
        return house;
    }
    // Reads what was written to the renderer of the first part, the walls, whereas OpacityOf asks
    // the component for its own figure. The parent has no MeshRenderer, so the child has to be
    // asked.
    float RendererOpacity(Object& house) {
        return house.transform().children()[0]->object().GetComponent<MeshRenderer>()->opacity;
    }

    // The world holds the camera and the walker, so the two pointers are good for as long as it
    // lives. They are null until SetUp has run, and each test gets a fresh fixture.
    World world;
    SeeThrough* seeThrough = nullptr;
    Object* walker = nullptr;
};

// The line from the camera to the walker's origin stays at x = 0 and has height 19 * -z / 11. It
// meets the roof's top, 3.8, at z = -2.2 and leaves the first house's back at z = -0.5, 0.86 up.
// The second house starts at x = 4.5, clear of the line, and the third at z = 3.5, beyond the
// walker.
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
    // The walker is now at z = -12, behind the camera at -11, so no house can stand between them.
    // Opacity may only rise, by less than 0.1 a frame, which rules out a jump back to full.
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
    // House appends to the list, so the first entry is A. Its renderers must be back at 1 after a
    // single frame, with no gradual return, since an unlisted house is no longer faded step by
    // step.
    seeThrough->occluders.erase(seeThrough->occluders.begin());
    world.Frame(kFrame);
    EXPECT_FLOAT_EQ(RendererOpacity(a), 1.0f);
    EXPECT_LT(RendererOpacity(b), 1.0f) << "the one still listed stays faded";
    // No frame runs between this and the check: switching the component off has to restore the
    // renderers by itself.
    seeThrough->SetEnabled(false);
    EXPECT_FLOAT_EQ(RendererOpacity(b), 1.0f);
}

// A house that comes into the way or leaves it, whatever moves it there, is seen doing so in
// the next frame (a part destroyed goes at the end of its frame: in the one after), though
// nothing about it changed for frames before.
TEST_F(SeeThroughTest, AHouseComingIntoTheWayOrLeavingItIsSeenInTheNextFrame) {
    // A house at x = 7 puts its third part, 7 to the left, at x = 0, in the camera's plane. A wall
    // mesh four times as wide, scaled by 5, is 20 m across and reaches from x = -3 to 17, so it
    // covers x = 0 although the house stays beside.
    const struct {
        const char* what;
        float x;         // where the house stands: 0 in the way, 7 beside it
        bool leftShown;  // its third part, 7 m to its left
        bool hidesAfter;
        int frames;  // after the change
        void (*change)(Object& house, Object& wall, Object& left);
    } cases[] = {
        {"the house moved into the way", 7, false, true, 1,
         [](Object& house, Object&, Object&) {
             house.transform().SetPosition({0, 0, -3});
         }},
        {"a part moved into the way", 7, false, true, 1,
         [](Object&, Object& wall, Object&) {
             wall.transform().SetLocalPosition({-7, 1.4f, 0});
         }},
        {"a part given a wider mesh", 7, false, true, 1,
         [](Object&, Object& wall, Object&) {
             wall.GetComponent<MeshRenderer>()->SetMesh(MakeBoxMesh({4, 1, 1}));
         }},
        {"a part's own mesh made wider", 7, false, true, 1,
         [](Object&, Object& wall, Object&) {
             // The vertices are edited in place, so the renderer still holds the same mesh object
             // and MarkChanged is the only notice that its shape differs.
             auto* mesh = const_cast<MeshData*>(wall.GetComponent<MeshRenderer>()->mesh.mesh.get());
             for (MeshVertex& v : mesh->vertices) v.position.x *= 4.0f;
             mesh->MarkChanged();
         }},
        {"a part in the way switched on", 7, false, true, 1,
         [](Object&, Object&, Object& left) { left.SetActive(true); }},
        {"the house moved out of the way", 0, false, false, 1,
         [](Object& house, Object&, Object&) {
             house.transform().SetPosition({7, 0, 20});
         }},
        {"the part in the way switched off", 7, true, false, 1,
         [](Object&, Object&, Object& left) {
             left.GetComponent<MeshRenderer>()->SetEnabled(false);
         }},
        {"the part in the way destroyed", 7, true, false, 2,
         [](Object&, Object&, Object& left) { Destroy(*left.GetComponent<MeshRenderer>()); }},
    };
    Object* previous = nullptr;
    for (const auto& c : cases) {
        if (previous) world.Destroy(*previous);
        Object& house = House(c.what, {c.x, 0, -3});
        // House has just appended the new house behind the previous one, which was destroyed
        // above. Replacing the whole list drops that old entry before the next frame runs.
        seeThrough->occluders.assign(1, Ref<Object>(&house));
        Object& wall = house.transform().GetChild(0)->object();
        // Gives the wall a mesh of its own in place of the built-in box, because one case rewrites
        // the vertices.
        wall.GetComponent<MeshRenderer>()->SetMesh(MakeBoxMesh());
        Object& left = world.CreateObject("Left");
        left.transform().SetParent(&house.transform(), false);
        left.transform().SetLocalPosition({-7, 1.4f, 0});
        left.transform().SetLocalScale({2, 2.8f, 2});
        left.AddComponent<MeshRenderer>().SetMesh(BuiltInMesh("box"));
        left.SetActive(c.leftShown);
        // Three frames without a change let the component settle, so the change is noticed from a
        // resting state and not as part of the house's first appearance.
        for (int f = 0; f < 3; ++f) world.Frame(kFrame);
        // Every case must flip the answer; without this check a house that was hiding him all
        // along would pass.
        ASSERT_EQ(seeThrough->Hides(house), !c.hidesAfter) << c.what << ", before";
        c.change(house, wall, left);
        for (int f = 0; f < c.frames; ++f) world.Frame(kFrame);
        EXPECT_EQ(seeThrough->Hides(house), c.hidesAfter) << c.what;
        previous = &house;
    }
}

}  // namespace see_through_test
}  // namespace engine

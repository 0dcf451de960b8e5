/*
 * Runs whole frames of a small world to check two components: one turns its object the way the
 * main camera looks, the other removes its object once its time is up. The tests never call the
 * components' update themselves; they step the world with Frame and then read the transforms or a
 * reference to the object. Each test has its own world, so tags and objects do not carry over.
 */
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "engine/core/world.h"
#include "game/support/auto_destroy.h"
#include "game/support/billboard.h"

namespace components_test {

// Compares component by component, each within 0.00001, and not by the distance between the
// vectors.
bool Near(const glm::vec3& a, const glm::vec3& b) {
    return glm::all(glm::epsilonEqual(a, b, 1e-5f));
}

TEST(Billboard, FacesTheWayTheMainCameraLooksEveryFrame) {
    engine::World world;
    engine::Object& camera = world.CreateObject("Main Camera");
    camera.SetTag("MainCamera");
    camera.transform().SetPosition({0, 10, -10});
    camera.transform().LookAt({0, 0, 0});
    engine::Object& label = world.CreateObject("Price");
    label.transform().SetPosition({30, 0, 5});  // far to the side: it must not aim at the camera
    auto& billboard = label.AddComponent<Billboard>();

    world.Frame(1.0 / 60);
    EXPECT_EQ(billboard.Camera(), &camera);
    EXPECT_TRUE(Near(label.transform().forward(), camera.transform().forward()));

    camera.transform().LookAt({5, 0, 0});
    world.Frame(1.0 / 60);
    EXPECT_TRUE(Near(label.transform().forward(), camera.transform().forward()));

    // Here forward is parallel to the world's up axis, the case where a rotation built from
    // forward and world up alone has no defined roll.
    camera.transform().SetEulerAngles({90, 0, 0});  // straight down
    world.Frame(1.0 / 60);
    EXPECT_TRUE(Near(label.transform().forward(), camera.transform().forward()));
}

TEST(Billboard, WithoutACameraStaysAsItIs) {
    engine::World world;
    engine::Object& label = world.CreateObject("Price");
    label.transform().SetEulerAngles({0, 30, 0});
    const glm::quat before = label.transform().rotation();
    label.AddComponent<Billboard>();
    world.Frame(1.0 / 60);
    EXPECT_EQ(label.transform().rotation(), before);
}

TEST(AutoDestroy, RemovesItsObjectAfterTimerSeconds) {
    engine::World world;
    engine::Object& effect = world.CreateObject("Coin effect");
    effect.AddComponent<AutoDestroy>().Timer = 0.5f;
    // The Ref turns false once the object is gone, whereas the plain reference would dangle.
    engine::Ref<engine::Object> ref(effect);
    for (int frame = 0; frame < 24; ++frame) world.Frame(0.02);  // 0.48 s
    EXPECT_TRUE(ref);
    // 28 frames make 0.56 s, past the 0.5 s timer with some room for rounding.
    for (int frame = 0; frame < 4; ++frame) world.Frame(0.02);
    EXPECT_FALSE(ref);
}

}  // namespace components_test

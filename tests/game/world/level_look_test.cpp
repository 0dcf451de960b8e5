// Each of the first three levels is seen in colours of its own: its ground, the grass of its
// tiles once opened, its sun and its sky, from the level's template.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "game/economy/node_component.h"
#include "game/framework/bootstrap.h"
#include "game/model/game_data.h"
#include "support/game_scene.h"
#include "support/temp_dir.h"

namespace level_look_test {

// Loads the first three levels one after another and records the colours each shows in its running
// scene, then compares the records pair by pair. Within a level, the ground's colour is the
// reference that the tiles and the lower sky must match. Comparing between levels has to wait
// until the loop has collected all three records.
struct Look {
    engine::Color ground, sun, sky;
};

// Colours are compared as text rounded to two decimals, so 0.501 and 0.499 both read 0.50 and
// count as equal. Three components from 0 to 1 take 14 characters plus the terminator, which fits
// the 16 bytes.
std::string Rgb(const engine::Color& c) {
    char text[16];
    std::snprintf(text, sizeof text, "%.2f %.2f %.2f", c.r, c.g, c.b);
    return text;
}

TEST(LevelLook, EachOfTheFirstThreeLevelsHasGroundSunAndSkyOfItsOwn) {
    std::vector<Look> looks;
    for (int level = 0; level < 3; ++level) {
        SCOPED_TRACE(level + 1);
        test::TempDir data;
        auto world = test::LoadGameScene(data, level);
        for (int i = 0; i < 3; ++i) world->Frame(1.0 / 60.0);
        auto game = Tessam::Bootstrap::LastItemToInject<Tessam::GameData>();
        ASSERT_TRUE(game && game->Level);
        engine::Object* ground = nullptr;
        for (engine::Transform* child : game->Level->transform().children())
            if (child->object().name() == "Ground") ground = &child->object();
        ASSERT_TRUE(ground);
        const engine::Color grass = ground->GetComponent<engine::MeshRenderer>()->color;
        // An opened tile grows the level's own grass, not another level's.
        for (auto& tile : game->Nodes) {
            ASSERT_TRUE(tile && tile->Ground);
            EXPECT_EQ(Rgb(tile->Ground->GetComponent<engine::MeshRenderer>()->color), Rgb(grass));
        }
        ASSERT_TRUE(engine::Light::main() && engine::Camera::main());
        EXPECT_EQ(Rgb(engine::Camera::main()->skyGround), Rgb(grass)) << "the sky meets the ground";
        looks.push_back({grass, engine::Light::main()->color, engine::Camera::main()->skyTop});
        // The colours were copied into looks, so they outlive the scene, which must go before the
        // next level loads.
        test::UnloadGameScene(world);
    }
    // Starting b after a compares each pair once: 1-2, 1-3 and 2-3.
    for (std::size_t a = 0; a < looks.size(); ++a)
        for (std::size_t b = a + 1; b < looks.size(); ++b) {
            SCOPED_TRACE(testing::Message() << "levels " << a + 1 << " and " << b + 1);
            EXPECT_NE(Rgb(looks[a].ground), Rgb(looks[b].ground));
            EXPECT_NE(Rgb(looks[a].sun), Rgb(looks[b].sun));
            EXPECT_NE(Rgb(looks[a].sky), Rgb(looks[b].sky));
        }
}

}  // namespace level_look_test

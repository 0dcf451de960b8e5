// The houses of the first level fade where they hide the player, and only those.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/see_through.h"
#include "game/characters/character_component.h"
#include "game/framework/bootstrap.h"
#include "game/model/building_component.h"
#include "game/model/game_data.h"
#include "support/game_scene.h"
#include "support/temp_dir.h"

namespace see_through_system_test {

// Runs the first level's scene frame by frame and checks what the main camera's see-through
// component does with its houses. Setup loads the scene, lets it run a few frames, then finds the
// game data and the component that the tests read. The tests change the player's position, the
// squad or the houses, and must run frames before they look at the result.
class HousesInTheWay : public ::testing::Test {
protected:
    void SetUp() override {
        world = test::LoadGameScene(data, 0);
        Frames(5);
        auto& items = Tessam::Bootstrap::ItemsToInject();
        // Searches from the newest item back and stops at the first game data, so an older one
        // still in the list is not picked.
        for (auto it = items.rbegin(); it != items.rend() && !game; ++it)
            game = std::dynamic_pointer_cast<Tessam::GameData>(*it);
        ASSERT_TRUE(game);
        ASSERT_TRUE(game->Player);
        ASSERT_TRUE(engine::Camera::main());
        seeThrough = engine::Camera::main()->GetComponent<engine::SeeThrough>();
        ASSERT_NE(seeThrough, nullptr);
    }
    void TearDown() override { test::UnloadGameScene(world); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world->Frame(1.0 / 60.0);
    }
    engine::Object& House(BuildingType type) { return game->Buildings.at(type)->object(); }

    test::TempDir data;
    std::unique_ptr<engine::World> world;
    std::shared_ptr<Tessam::GameData> game;
    engine::SeeThrough* seeThrough = nullptr;
};

TEST_F(HousesInTheWay, TheHouseThePlayerStandsBehindFadesAndTheOthersDoNot) {
    engine::Object& market = House(BuildingType::Market);
    engine::Object& farmer = House(BuildingType::FarmerHouse);
    Frames(30);
    EXPECT_FALSE(seeThrough->Hides(market)) << "at the start he stands in the open";
    EXPECT_FALSE(seeThrough->Hides(farmer));

    // Right behind the market, as seen from the camera (the north side: the view looks north).
    const glm::vec3 at = market.transform().position();
    game->Player->transform().SetPosition(at + glm::vec3(0, 0.1f, 3.3f));
    // Sixty frames are one second of game time, which leaves the fade time to bring the opacity
    // under one half.
    Frames(60);
    EXPECT_TRUE(seeThrough->Hides(market));
    EXPECT_FALSE(seeThrough->Hides(farmer));
    const auto* wall = market.GetComponentInChildren<engine::MeshRenderer>();
    ASSERT_NE(wall, nullptr);
    EXPECT_LT(wall->opacity, 0.5f) << "the market's walls are drawn faded";
    EXPECT_FLOAT_EQ(farmer.GetComponentInChildren<engine::MeshRenderer>()->opacity, 1.0f);
}

// What the camera keeps in sight and what may hide it follow the squad and the houses as
// they change, though they are written again only when they do.
TEST_F(HousesInTheWay, TheViewFollowsTheSquadAndTheHousesAsTheyChange) {
    // Builds the expected list in the container's own order. Empty references are skipped, while a
    // member listed twice appears twice; `of` picks the reference out of an item, since the houses
    // sit in a map.
    const auto objects = [](const auto& range, auto of) {
        std::vector<const engine::Object*> out;
        for (const auto& item : range)
            if (const auto* c = of(item).get()) out.push_back(&c->object());
        return out;
    };
    // Whole vectors are compared, so order and duplicates count as well as membership.
    const auto expectFollowing = [&](const char* what) {
        std::vector<const engine::Object*> targets, occluders;
        for (const auto& t : seeThrough->targets) targets.push_back(t.get());
        for (const auto& o : seeThrough->occluders) occluders.push_back(o.get());
        EXPECT_EQ(targets, objects(
                               game->Workers, [](const auto& m) -> const auto& { return m; }))
            << what;
        EXPECT_EQ(occluders,
                  objects(
                      game->Buildings, [](const auto& b) -> const auto& { return b.second; }))
            << what;
    };
    Frames(2);
    expectFollowing("at the start");
    const engine::Ref<CharacterComponent> player = game->Workers.front();
    // This copy is kept because the market's map entry is erased in one step and put back from
    // here in a later one.
    const engine::Ref<BuildingComponent> market = game->Buildings.at(BuildingType::Market);
    // The steps build on each other, so their order matters: the pop undoes the push, and the last
    // step restores the erased house. The empty place stays in the squad to the end, yet the
    // expected targets remain the same because empty references are left out.
    const struct {
        const char* what;
        std::function<void()> change;
    } steps[] = {
        {"a member more", [&] { game->Workers.push_back(player); }},
        {"that member gone", [&] { game->Workers.pop_back(); }},
        {"an empty place ahead of them",
         [&] { game->Workers.insert(game->Workers.begin(), engine::Ref<CharacterComponent>()); }},
        {"a house gone", [&] { game->Buildings.erase(BuildingType::Market); }},
        {"the house back", [&] { game->Buildings[BuildingType::Market] = market; }},
    };
    for (const auto& step : steps) {
        step.change();
        // A single frame is all the view gets to take over each change.
        Frames(1);
        expectFollowing(step.what);
    }
}

}  // namespace see_through_system_test

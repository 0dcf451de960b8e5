// Every level template can be finished: from the player's start, the locked tiles can be
// opened one after another (each one's edge reachable on foot over the ground opened so
// far), and then the ship can be reached. And it cannot be finished cheaper: no way on foot
// leads round a locked tile, so the ship is reached only over paid tiles. Played on the
// navigation mesh of the real game scene, level by level.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/world.h"
#include "engine/navigation/navigation_world.h"
#include "game/characters/character_component.h"
#include "game/economy/node_component.h"
#include "game/framework/bootstrap.h"
#include "game/model/game_data.h"
#include "support/game_scene.h"
#include "support/temp_dir.h"

namespace levels_finishable_test {

class Levels : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        world = test::LoadGameScene(data, GetParam() - 1);
        Frames(5);
        auto& items = Tessam::Bootstrap::ItemsToInject();
        for (auto it = items.rbegin(); it != items.rend() && !game; ++it)
            game = std::dynamic_pointer_cast<Tessam::GameData>(*it);
        ASSERT_TRUE(game);
        nav = &world->facility<engine::NavigationWorld>();
        for (int i = 0; i < 200 && !nav->upToDate(); ++i) Frames(1);
    }
    void TearDown() override { test::UnloadGameScene(world); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world->Frame(1.0 / 60.0);
    }
    // Whether the player can walk from the start to a point of the mesh near `target`.
    bool Reachable(glm::vec3 target) const {
        auto onMesh = nav->SamplePosition(target, 1.0f);
        if (!onMesh ||
            glm::distance(glm::vec2(onMesh->x, onMesh->z), glm::vec2(target.x, target.z)) > 0.25f)
            return false;
        std::vector<glm::vec3> corners;
        const auto status = nav->CalculatePath(start, *onMesh, corners);
        return status == engine::NavPathStatus::Complete && !corners.empty() &&
               glm::distance(corners.back(), *onMesh) < 0.25f;
    }

    bool ShipReachable() const {
        const glm::vec3 ship = game->Ship->transform().position();
        bool reachable = false;
        for (float dx : {0.0f, -2.5f, 2.5f})
            for (float dz : {-3.2f, -2.0f, -1.0f})
                reachable = reachable || Reachable(ship + glm::vec3(dx, 0, dz));
        return reachable;
    }
    void WaitForTheMesh() {
        for (int i = 0; i < 200 && !nav->upToDate(); ++i) Frames(1);
    }
    std::vector<NodeComponent*> LockedTiles() const {
        std::vector<NodeComponent*> locked;
        for (auto& node : game->Nodes)
            if (node && node->IsLocked()) locked.push_back(node.get());
        return locked;
    }

    // The tile's trigger reaches 0.6 past its 8 x 8 obstacle: the player stands there.
    // Opposite sides follow each other.
    static constexpr glm::vec3 kSides[] = {
        {4.4f, 0, 0}, {-4.4f, 0, 0}, {0, 0, 4.4f}, {0, 0, -4.4f}};

    test::TempDir data;
    std::unique_ptr<engine::World> world;
    std::shared_ptr<Tessam::GameData> game;
    engine::NavigationWorld* nav = nullptr;
    glm::vec3 start{0.0f};
};

TEST_P(Levels, EveryTileAndThenTheShipCanBeReachedOnFoot) {
    ASSERT_TRUE(game->Player);
    start = game->Player->transform().position();
    std::vector<NodeComponent*> locked = LockedTiles();
    ASSERT_FALSE(locked.empty());

    bool opened = true;
    while (!locked.empty() && opened) {
        opened = false;
        for (auto it = locked.begin(); it != locked.end(); ++it) {
            const glm::vec3 centre = (*it)->transform().position();
            bool reachable = false;
            for (const glm::vec3& side : kSides) reachable = reachable || Reachable(centre + side);
            if (!reachable) continue;
            (*it)->OpenGround();
            locked.erase(it);
            WaitForTheMesh();
            opened = true;
            break;
        }
    }
    for (NodeComponent* node : locked) {
        const glm::vec3 at = node->transform().position();
        ADD_FAILURE() << "the tile at (" << at.x << ", " << at.z << ") cannot be reached";
    }

    // The ship's trigger: 7 x 5 in front of the hull (its centre 1 unit before the ship).
    ASSERT_TRUE(game->Ship);
    const glm::vec3 ship = game->Ship->transform().position();
    EXPECT_TRUE(ShipReachable()) << "the ship at (" << ship.x << ", " << ship.z << ")";
}

// The tiles are opened in waves: each wave is every locked tile whose edge can be reached
// over the ground opened so far. While a wave is still locked, the ship cannot be reached,
// and no tile of the wave can be reached on two opposite sides (which would be a way round
// it, past the ends of its row).
TEST_P(Levels, NoWayLeadsRoundTheLockedTiles) {
    ASSERT_TRUE(game->Player);
    ASSERT_TRUE(game->Ship);
    start = game->Player->transform().position();
    std::vector<NodeComponent*> locked = LockedTiles();
    ASSERT_FALSE(locked.empty());
    for (int wave = 1; !locked.empty(); ++wave) {
        std::vector<NodeComponent*> front;
        for (NodeComponent* node : locked) {
            const glm::vec3 centre = node->transform().position();
            bool seen[4];
            for (int i = 0; i < 4; ++i) seen[i] = Reachable(centre + kSides[i]);
            if (seen[0] || seen[1] || seen[2] || seen[3]) front.push_back(node);
            EXPECT_FALSE((seen[0] && seen[1]) || (seen[2] && seen[3]))
                << "the tile at (" << centre.x << ", " << centre.z << ") can be walked round"
                << " while wave " << wave << " is locked";
        }
        ASSERT_FALSE(front.empty()) << "wave " << wave << ": no locked tile can be reached";
        EXPECT_FALSE(ShipReachable()) << "the ship can be reached while wave " << wave << " ("
                                      << front.size() << " tiles) is locked";
        for (NodeComponent* node : front) {
            node->OpenGround();
            locked.erase(std::find(locked.begin(), locked.end(), node));
        }
        WaitForTheMesh();
    }
}

INSTANTIATE_TEST_SUITE_P(FirstToFifth, Levels, ::testing::Values(1, 2, 3, 4, 5));

}  // namespace levels_finishable_test

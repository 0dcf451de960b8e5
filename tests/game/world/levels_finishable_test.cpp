// Every level template can be finished: from the player's start, the locked tiles can be
// opened one after another (each one's edge reachable on foot over the ground opened so
// far), and then the ship can be reached. And it cannot be finished cheaper: no way on foot
// leads round a locked tile, so the ship is reached only over paid tiles. Played on the
// navigation mesh of the real game scene, level by level. And the player is seen where the
// level sends him: no house stands between the camera and another house's door. And the
// first levels keep the pace of the tutorial's course (docs/pacing.md).

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/world.h"
#include "engine/navigation/navigation_world.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/camera_follow.h"
#include "engine/render/mesh_renderer.h"
#include "game/characters/character_component.h"
#include "game/economy/node_component.h"
#include "game/economy/resource_component.h"
#include "game/framework/bootstrap.h"
#include "game/model/building_component.h"
#include "game/model/game_data.h"
#include "game/model/player_data.h"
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

// Whether the segment from `a` to `b` passes through the box from `low` to `high`.
bool SegmentCrossesBox(glm::vec3 a, glm::vec3 b, glm::vec3 low, glm::vec3 high) {
    float enter = 0.0f, leave = 1.0f;
    const glm::vec3 d = b - a;
    for (int i = 0; i < 3; ++i) {
        if (std::abs(d[i]) < 1e-6f) {
            if (a[i] < low[i] || a[i] > high[i]) return false;
            continue;
        }
        float t0 = (low[i] - a[i]) / d[i], t1 = (high[i] - a[i]) / d[i];
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
        if (enter > leave) return false;
    }
    return true;
}

// The player on each house's mat, as the camera that follows him sees him: the line from
// his feet, middle and head (and either side of him) to the camera crosses no other house.
TEST_P(Levels, NoHouseHidesTheMatOfAnother) {
    glm::vec3 offset{0.0f};
    for (engine::CameraFollow* follow : world->FindObjectsOfType<engine::CameraFollow>())
        if (follow->GetComponent<engine::Camera>()) offset = follow->offset;
    ASSERT_GT(offset.y, 1.0f) << "the camera that follows the player";

    struct House {
        std::string name;
        glm::vec3 low{1e9f}, high{-1e9f};  // [m] what is drawn of it, in the world
        std::optional<glm::vec3> mat;      // [m] the middle of the trigger before its door
    };
    std::vector<House> houses;
    for (auto& [type, building] : game->Buildings) {
        if (!building) continue;
        House house;
        house.name = building->object().name();
        for (engine::MeshRenderer* part :
             building->object().GetComponentsInChildren<engine::MeshRenderer>())
            for (int corner = 0; corner < 8; ++corner) {
                const glm::vec3 local((corner & 1) ? 0.5f : -0.5f, (corner & 2) ? 0.5f : -0.5f,
                                      (corner & 4) ? 0.5f : -0.5f);
                const glm::vec3 p = part->transform().TransformPoint(local);
                house.low = glm::min(house.low, p);
                house.high = glm::max(house.high, p);
            }
        std::vector<engine::BoxCollider*> triggers;
        building->object().GetComponents(triggers);
        for (engine::BoxCollider* door : triggers)
            if (door->isTrigger) house.mat = building->transform().TransformPoint(door->center);
        houses.push_back(house);
    }
    ASSERT_FALSE(houses.empty());

    constexpr float kBody = 0.35f;  // [m] the player's half width
    for (const House& house : houses) {
        if (!house.mat) continue;
        const glm::vec3 feet(house.mat->x, house.low.y, house.mat->z);
        const glm::vec3 eye = feet + offset;
        for (const House& other : houses) {
            if (&other == &house) continue;
            bool hidden = false;
            for (float up : {0.2f, 0.9f, 1.7f})
                for (float side : {-kBody, 0.0f, kBody})
                    hidden = hidden || SegmentCrossesBox(feet + glm::vec3(side, up, 0.0f), eye,
                                                         other.low, other.high);
            EXPECT_FALSE(hidden) << "the " << other.name << " hides the player on the mat of the "
                                 << house.name << " (" << feet.x << ", " << feet.z << ")";
        }
    }
}

// Everything a level grows, harvested once, is worth at least half its ship: the ship is a
// couple of loads, not a dozen trips over the map waiting for fields to grow back. The
// tutorial's three levels keep to it.
class TutorialLevels : public Levels {};

TEST_P(TutorialLevels, OneGrowthOfTheHarvestPaysHalfTheShip) {
    auto player = Tessam::Bootstrap::LastItemToInject<Tessam::PlayerData>();
    ASSERT_TRUE(player && game->Level);
    auto price = [&](ResourceType type) {
        for (const ResourceData& kind : player->ResourceInventory)
            if (kind.Type == type) return kind.SellPrice;
        return 0;
    };
    int harvest = 0;
    for (ResourceComponent* work : game->Level->GetComponentsInChildren<ResourceComponent>())
        harvest += static_cast<int>(work->modelParts.size()) * price(work->ResourceType());
    EXPECT_GE(2 * harvest, player->ShipPrice) << "level " << GetParam();
}

// The first load the player carries alone, sold, pays the farmer house and then the first
// locked tile: the first upgrade comes with the first sale, and the next lesson at once.
TEST(FirstLevel, TheFirstLoadPaysTheFirstUpgradeAndTheFirstTile) {
    test::TempDir data;
    auto world = test::LoadGameScene(data, 0);
    for (int i = 0; i < 5; ++i) world->Frame(1.0 / 60.0);
    auto game = Tessam::Bootstrap::LastItemToInject<Tessam::GameData>();
    auto player = Tessam::Bootstrap::LastItemToInject<Tessam::PlayerData>();
    ASSERT_TRUE(game && player && game->Player);
    int wheat = 0;
    for (const ResourceData& kind : player->ResourceInventory)
        if (kind.Type == ResourceType::Wheat) wheat = kind.SellPrice;
    int firstTile = std::numeric_limits<int>::max();
    for (auto& node : game->Nodes)
        if (node) firstTile = std::min(firstTile, node->Price);
    const int load = game->Player->InventoryCapacity * wheat;
    EXPECT_GE(load, player->UpgradeCost(BuildingType::FarmerHouse) + firstTile)
        << "a load of " << game->Player->InventoryCapacity << " wheat";
    test::UnloadGameScene(world);
}

INSTANTIATE_TEST_SUITE_P(FirstToFifth, Levels, ::testing::Values(1, 2, 3, 4, 5));
INSTANTIATE_TEST_SUITE_P(FirstToThird, TutorialLevels, ::testing::Values(1, 2, 3));

}  // namespace levels_finishable_test

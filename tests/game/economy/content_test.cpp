// The economy's templates and showcase scene, read the way the game reads them.

#include <gtest/gtest.h>

#include "economy_fixture.h"
#include "engine/content/resources.h"
#include "engine/content/scene_manager.h"
#include "engine/navigation/nav_mesh_obstacle.h"
#include "engine/physics/collider.h"
#include "engine/storage/preferences.h"
#include "game/economy/culture_component.h"
#include "game/economy/node_component.h"
#include "game/economy/resource_bar_component.h"
#include "game/economy/resource_component.h"
#include "game/model/building_component.h"
#include "game/screens/game_screen.h"
#include "support/temp_dir.h"

namespace economy_content_test {

using economy_test::EconomyTest;

// Loads templates from the default content directory into the world that EconomyTest creates, so
// the checks run on the shipped data and not on hand-built objects.
class Content : public EconomyTest {
protected:
    void SetUp() override {
        EconomyTest::SetUp();
        engine::Resources::SetContentRoot(HAMLET_DEFAULT_CONTENT_DIR);
    }
    // Each call adds a new instance. The world owns it, so the reference holds until the object is
    // destroyed or TearDown resets the world.
    engine::Object& Make(const char* path) {
        return world->Instantiate(engine::Resources::LoadTemplate(path));
    }
};

TEST_F(Content, HarvestablesHaveTheirPiecesPickupAndVolumes) {
    struct Case {
        const char* path;
        InteractablesType kind;
        ResourceType yields;
        std::size_t pieces;
        bool field;
    };
    // The last column decides two later checks: a field carries a CultureComponent and has no
    // obstacle, while a tree or stone has a plain ResourceComponent and blocks the way.
    const Case cases[] = {
        {"templates/resources/WheatField", InteractablesType::Culture, ResourceType::Wheat, 9,
         true},
        {"templates/resources/TomatoField", InteractablesType::Culture, ResourceType::Tomato, 9,
         true},
        {"templates/resources/Tree", InteractablesType::Resource, ResourceType::Wood, 4, false},
        {"templates/resources/Stone", InteractablesType::Resource, ResourceType::Stone, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        engine::Object& o = Make(c.path);
        auto* r = o.GetComponent<ResourceComponent>();
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->Type(), c.kind);
        EXPECT_EQ(r->ResourceType(), c.yields);
        ASSERT_EQ(r->modelParts.size(), c.pieces);
        // The right count is not enough: a list can have all its slots and still hold an empty
        // reference.
        for (const auto& p : r->modelParts) EXPECT_TRUE(p);
        EXPECT_TRUE(r->resourceEffector);
        EXPECT_TRUE(r->effect);
        EXPECT_EQ(dynamic_cast<CultureComponent*>(r) != nullptr, c.field);
        auto* trigger = o.GetComponent<engine::BoxCollider>();
        ASSERT_NE(trigger, nullptr);
        EXPECT_TRUE(trigger->isTrigger);
        auto* solid = o.GetComponent<engine::NavMeshObstacle>();
        EXPECT_EQ(solid != nullptr, !c.field);
        if (solid) {
            // A woodcutter stands as near as the walkable ground lets it (its middle about
            // 0.6 m off the obstacle's side); its body must still reach into the trigger there,
            // or it stands against the tree or stone and never works it.
            constexpr float kStandOff = 0.6f;  // [m] the mesh's keep-off, as the ground rounds it
            constexpr float kWorkerBody = 0.35f;  // [m] a worker's capsule radius
            // Rearranged, the trigger must be more than 0.6 m wider than the obstacle: 0.5 * T +
            // 0.35 > 0.5 * S + 0.65. An obstacle 1 m wide needs a trigger wider than 1.6 m. Only
            // sizes are read, so this presumes that both boxes share a centre.
            EXPECT_GT(0.5f * trigger->size.x + kWorkerBody,
                      0.5f * solid->size.x + kStandOff + 0.05f);
            EXPECT_GT(0.5f * trigger->size.z + kWorkerBody,
                      0.5f * solid->size.z + kStandOff + 0.05f);
        }
    }
    // The object's name is set by the template and need not match the last part of its path, so
    // code that looks the object up by name depends on this.
    EXPECT_EQ(Make("templates/resources/Stone").name(), "StoneResource");
}

TEST_F(Content, BuildingsKnowTheirKindAndWhereWorkersAppear) {
    struct Case {
        const char* path;
        BuildingType kind;
    };
    const Case cases[] = {
        {"templates/buildings/Market", BuildingType::Market},
        {"templates/buildings/FarmerHouse", BuildingType::FarmerHouse},
        {"templates/buildings/CarrierHouse", BuildingType::CarrierHouse},
        {"templates/buildings/WoodcutterHouse", BuildingType::WoodcutterHouse},
        {"templates/buildings/SoldierHouse", BuildingType::SoldierHouse},
        {"templates/buildings/MainHouse", BuildingType::MainHouse},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        engine::Object& o = Make(c.path);
        auto* b = o.GetComponent<BuildingComponent>();
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->Type(), c.kind);
        // Asserted rather than expected, so a building without a spawn point ends the test here.
        ASSERT_NE(b->SpawnPoint(), nullptr);
        auto* door = o.GetComponent<engine::BoxCollider>();
        ASSERT_NE(door, nullptr);
        EXPECT_TRUE(door->isTrigger);
        // The centre is in the building's own space, where the door side faces -z. Moving the
        // trigger back towards the walls raises this value and fails the check.
        EXPECT_LT(door->center.z, -2.5f);  // in front of the door, outside the walls
    }
}

TEST_F(Content, ALockedTileHidesItsGroundAndShowsItsPrice) {
    engine::Object& o = Make("templates/world/NewGround");
    EXPECT_TRUE(o.CompareTag("NewGround"));
    auto& node = *o.GetComponent<NodeComponent>();
    // All five are checked together because the lines below dereference most of them, and an empty
    // one would crash the test instead of failing it.
    ASSERT_TRUE(node.Ground && node.border && node.obstacle && node.NodeOpener && node.PriceText());
    EXPECT_FALSE(node.Ground->activeSelf());
    // The label must already show the price as a bare number on a fresh instance, before any frame
    // has run.
    EXPECT_EQ(node.PriceText()->text, std::to_string(node.Price));
    // The trigger reaches past the obstacle, so the player can pay from its edge.
    auto& trigger = static_cast<engine::BoxCollider&>(*node.NodeOpener);
    EXPECT_GT(trigger.size.x, node.obstacle->size.x);
    EXPECT_GT(trigger.size.z, node.obstacle->size.z);
}

TEST_F(Content, TheShowcaseBuildsTheBarsInInventoryOrder) {
    test::TempDir saves;
    // Preferences have to be installed before the scene loads, so that whatever it reads or saves
    // goes to the temporary directory and not to a real save.
    engine::Preferences::Install(engine::Preferences::Open(saves.str()));
    engine::SceneManager::LoadSceneNow(*world, "scenes/EconomyShowcase");
    // The bars are looked at only after a few frames, which gives the loaded scene time to start
    // up and fill the panel.
    Frames(3);
    auto* screen = world->FindObjectOfType<GameScreen>(true);
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(screen->ResourcePanel && screen->InvetoryCapacityText &&
                screen->InvetoryCapacityBar && screen->InventoryFullImage && screen->HousePanel &&
                screen->CloseHouseButton && screen->RestartButton && screen->WorkerButtonHolder);
    // Bars are matched by child index, so the right five kinds in another order still fail: Coin
    // must be child 0 and Tomato child 4.
    const ResourceType order[] = {ResourceType::Coin, ResourceType::Stone, ResourceType::Wood,
                                  ResourceType::Wheat, ResourceType::Tomato};
    auto& bars = screen->ResourcePanel->transform();
    // Stops the test on a wrong count, since the loop below would otherwise ask for children that
    // do not exist.
    ASSERT_EQ(bars.childCount(), 5u);
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_EQ(bars.GetChild(i)->object().GetComponent<ResourceBarComponent>()->Type(),
                  order[i]);
}

}  // namespace economy_content_test

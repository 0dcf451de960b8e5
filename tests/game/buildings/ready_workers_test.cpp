// Hires in the game's own scene: a worker handed out from those made ahead is the same as
// one made at the hire, takes its place at the end of the squad, is saved and comes back,
// and what is kept for the next hire is never part of the squad, the roster or the save.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/world.h"
#include "engine/signals/signals.h"
#include "engine/storage/preferences.h"
#include "game/buildings/workers_hiring_system.h"
#include "game/characters/character_component.h"
#include "game/characters/fsm_component.h"
#include "game/framework/bootstrap.h"
#include "game/model/building_component.h"
#include "game/model/game_data.h"
#include "game/model/game_signals.h"
#include "game/model/player_data.h"
#include "game/screens/game_screen.h"
#include "support/game_scene.h"
#include "support/temp_dir.h"

namespace ready_workers_test {

// What a player or the game can tell about a worker just hired.
struct Look {
    bool active = false;
    bool atTheRoot = false;
    StateType state = StateType::Idle;
    std::int32_t health = 0;
    std::int32_t startingHealth = 0;
    std::int32_t inventoryCapacity = 0;
    std::size_t activeParts = 0;
    std::string name;
    bool operator==(const Look&) const = default;
};

std::size_t ActiveParts(const engine::Object& object) {
    if (!object.activeSelf()) return 0;
    std::size_t n = 1;
    for (const engine::Transform* child : object.transform().children())
        n += ActiveParts(child->object());
    return n;
}

Look LookOf(const WorkerComponent& worker) {
    Look look;
    look.active = worker.object().activeInHierarchy();
    look.atTheRoot = worker.transform().parent() == nullptr;
    look.state = worker.FSMComponent ? worker.FSMComponent->GetState() : StateType::Idle;
    look.health = worker.Health;
    look.startingHealth = worker.StartingHealth();
    look.inventoryCapacity = worker.InventoryCapacity;
    look.activeParts = ActiveParts(worker.object());
    look.name = worker.object().name();
    return look;
}

class ReadyWorkersTest : public ::testing::Test {
protected:
    void SetUp() override { Load(nlohmann::json{{"Level", 0}}.dump()); }
    void TearDown() override { test::UnloadGameScene(world); }

    // The game scene on a store whose save is `text`, as the game starts.
    void Load(const std::string& text) {
        if (world) test::UnloadGameScene(world);
        world = test::LoadGameSceneFromSave(data, text);
        Frames(5);
        game = nullptr;
        player = nullptr;
        auto& items = Tessam::Bootstrap::ItemsToInject();
        for (auto it = items.rbegin(); it != items.rend(); ++it) {
            if (!game) game = std::dynamic_pointer_cast<Tessam::GameData>(*it);
            if (!player) player = std::dynamic_pointer_cast<Tessam::PlayerData>(*it);
        }
        hiring = world->FindObjectOfType<WorkersHiringSystem>();
        ASSERT_TRUE(game && player && hiring);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world->Frame(1.0 / 60.0);
    }
    void AllowHires(std::int32_t places) {
        player->SquadCapacity = places;
        for (WorkerHouseUpgradeData& house : player->UpgradeData)
            if (house.Type == BuildingType::FarmerHouse || house.Type == BuildingType::CarrierHouse)
                house.UpgradeLevel = 3;
    }
    static void Hire(CharacterType kind) {
        engine::Signals::Get<OnHiringButtonClick>().Dispatch(
            kind, WorkersHiringSystem::HouseOf(kind), true);
    }
    WorkerComponent& Last() const {
        return *static_cast<WorkerComponent*>(game->Workers.back().get());
    }
    glm::vec3 SpawnOf(CharacterType kind) const {
        const BuildingComponent& house = *game->Buildings.at(WorkersHiringSystem::HouseOf(kind));
        return house.SpawnPoint() ? house.SpawnPoint()->position() : house.transform().position();
    }

    test::TempDir data;
    std::unique_ptr<engine::World> world;
    std::shared_ptr<Tessam::GameData> game;
    std::shared_ptr<Tessam::PlayerData> player;
    WorkersHiringSystem* hiring = nullptr;
};

// The first hire of a frame takes the worker made ahead; a second in the same frame finds
// none kept and makes its own. Both come out alike, beside their house, at the squad's end.
TEST_F(ReadyWorkersTest, AWorkerMadeAheadIsHiredLikeOneMadeAtTheHire) {
    AllowHires(6);
    for (CharacterType kind : {CharacterType::Farmer, CharacterType::Carrier}) {
        SCOPED_TRACE(engine::EnumName(kind));
        ASSERT_TRUE(hiring->ready().HasWorker(kind));
        ASSERT_TRUE(hiring->ready().HasIcon());
        const std::size_t squad = game->Workers.size();
        Hire(kind);
        WorkerComponent& kept = Last();
        EXPECT_FALSE(hiring->ready().HasWorker(kind));
        Hire(kind);
        WorkerComponent& fresh = Last();
        ASSERT_EQ(game->Workers.size(), squad + 2);
        EXPECT_NE(&kept, &fresh);
        EXPECT_EQ(game->Workers[squad].get(), &kept) << "the first hire's place in the squad";
        EXPECT_EQ(LookOf(kept), LookOf(fresh));
        Frames(1);
        EXPECT_EQ(LookOf(kept), LookOf(fresh)) << "after their first frame";
        for (const WorkerComponent* worker : {&kept, &fresh}) {
            EXPECT_EQ(worker->Type, kind);
            EXPECT_LE(glm::distance(worker->transform().position(), SpawnOf(kind)), 3.0f);
        }
        // Their scene objects follow every root there was before them, in the order hired.
        const auto& roots = world->roots();
        const auto at = [&](const WorkerComponent* w) {
            return std::find(roots.begin(), roots.end(), &w->object()) - roots.begin();
        };
        EXPECT_LT(at(&kept), at(&fresh));
        Frames(2);
        EXPECT_TRUE(hiring->ready().HasWorker(kind)) << "made again for the next hire";
        EXPECT_TRUE(hiring->ready().HasIcon());
    }
}

// What is kept waits hidden: no squad member, no roster icon, nothing saved, nothing on the
// screen's roster; a hire from it adds exactly one of each.
TEST_F(ReadyWorkersTest, WhatIsKeptIsNeitherInTheSquadNorInTheRosterNorInTheSave) {
    AllowHires(4);
    GameScreen* screen = world->FindObjectOfType<GameScreen>(true);
    ASSERT_TRUE(screen && screen->WorkerButtonHolder);
    const auto activeIcons = [&] {
        std::size_t n = 0;
        for (const engine::Transform* child : screen->WorkerButtonHolder->transform().children())
            if (child->object().activeSelf()) ++n;
        return n;
    };
    EXPECT_EQ(game->Workers.size(), 1u) << "the player alone";
    EXPECT_TRUE(screen->WorkersIcons.empty());
    EXPECT_EQ(activeIcons(), 0u);
    EXPECT_EQ(world->FindObjectsOfType<WorkerComponent>().size(), 0u) << "none active";

    Hire(CharacterType::Farmer);
    Frames(3);
    EXPECT_EQ(world->FindObjectsOfType<WorkerComponent>().size(), 1u);
    ASSERT_EQ(screen->WorkersIcons.size(), 1u);
    EXPECT_EQ(activeIcons(), 1u);
    const WorkerIconComponent& icon = *screen->WorkersIcons.front();
    EXPECT_EQ(icon.CharacterType, CharacterType::Farmer);
    EXPECT_EQ(icon.Text->text, "Farmer");
    EXPECT_EQ(player->HiredWorkers, std::vector<CharacterType>{CharacterType::Farmer});

    // The kept icon's click is wired as a new one's: a tap dismisses a worker of its kind.
    Hire(CharacterType::Carrier);
    ASSERT_EQ(screen->WorkersIcons.size(), 2u);
    screen->WorkersIcons.back()->Button->onClick.Invoke();
    Frames(3);
    EXPECT_EQ(player->HiredWorkers, std::vector<CharacterType>{CharacterType::Farmer});
    EXPECT_EQ(game->Workers.size(), 2u);
    EXPECT_EQ(activeIcons(), 1u);
}

// A hired worker is saved and placed again at the next start; the squad there is the saved
// roster, with new workers kept for the next hire.
TEST_F(ReadyWorkersTest, AHireFromTheKeptWorkersIsSavedAndComesBackAtTheNextStart) {
    AllowHires(4);
    Hire(CharacterType::Farmer);
    Frames(3);
    Hire(CharacterType::Carrier);
    Frames(3);
    const std::string saved = engine::Preferences::Current().GetString("saveKey");
    Load(saved);
    ASSERT_EQ(game->Workers.size(), 3u);
    EXPECT_EQ(game->Workers[1]->Type, CharacterType::Farmer);
    EXPECT_EQ(game->Workers[2]->Type, CharacterType::Carrier);
    EXPECT_EQ(player->HiredWorkers,
              (std::vector<CharacterType>{CharacterType::Farmer, CharacterType::Carrier}));
    EXPECT_EQ(world->FindObjectsOfType<WorkerComponent>().size(), 2u);
    EXPECT_TRUE(hiring->ready().HasWorker(CharacterType::Farmer));
    EXPECT_TRUE(hiring->ready().HasWorker(CharacterType::Carrier));
}

// A worker from the kept ones falls like any other: it leaves the squad and is destroyed,
// and the next hire of its kind is a new worker at full health.
TEST_F(ReadyWorkersTest, AKeptWorkerThatFallsIsGoneAndTheNextHireIsWhole) {
    AllowHires(4);
    Hire(CharacterType::Farmer);
    Frames(3);
    WorkerComponent& first = Last();
    const engine::Ref<WorkerComponent> fallen = first;
    first.Health = 1;
    first.TakeDamage();
    Frames(2);
    EXPECT_FALSE(fallen) << "destroyed";
    EXPECT_EQ(game->Workers.size(), 1u);
    Hire(CharacterType::Farmer);
    EXPECT_EQ(game->Workers.size(), 2u);
    EXPECT_EQ(Last().Health, Last().StartingHealth());
    EXPECT_GT(Last().Health, 0);
    EXPECT_TRUE(Last().object().activeInHierarchy());
}

}  // namespace ready_workers_test

// The tutorial: the stage corrections at start, the stage moving with the game's events,
// one save per change between frames, and where the two arrows point for each stage.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/signals/signals.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "game/characters/character_component.h"
#include "game/economy/culture_component.h"
#include "game/economy/node_component.h"
#include "game/framework/bootstrap.h"
#include "game/framework/injections_installer.h"
#include "game/framework/process_state.h"
#include "game/model/building_component.h"
#include "game/model/game_signals.h"
#include "game/register_types.h"
#include "game/tutorial/tutorial_system.h"

namespace tutorial_test {

using S = TutorialStage;
using BT = BuildingType;
using CT = CharacterType;

// Drives a TutorialSystem by hand against a small level built in memory. SetUp creates the player
// and game data, injects them into the system and fills its arrow and button slots; a test then
// changes the data or dispatches a signal, steps the system, and reads back the stage, the save
// count or what the arrows point at. Guide is the usual step for the arrow tests: it settles a
// stage change first, which drops a held target, while a repeated stage keeps it. Tables run their
// rows in one world, so a row sees whatever earlier rows left and it does not set itself.
class TutorialTest : public ::testing::Test {
protected:
    void SetUp() override {
        game::RegisterTypes();
        // Process state, signals and the log outlive a single test, so they are emptied before
        // anything here subscribes or writes to them.
        Tessam::ResetProcessStateForTests();
        engine::Signals::Clear();
        engine::Log::Clear();
        engine::Log::SetEcho(false);
        world = std::make_unique<engine::World>();
        world->MakeCurrent();
        player->SetTypeInfo(&engine::TypeOf<Tessam::PlayerData>());
        game->SetTypeInfo(&engine::TypeOf<Tessam::GameData>());
        // Counts save events rather than looking at stored data, so a test can tell one save from
        // two. It has to follow the reset above.
        Tessam::Bootstrap::OnSaveEvent().Subscribe(this, [this] { ++saves; });

        // Coins, stone, wood, wheat, tomato: the positions the guidance reads.
        player->ResourceInventory = {Record(ResourceType::Coin, 1), Record(ResourceType::Stone, 4),
                                     Record(ResourceType::Wood, 3), Record(ResourceType::Wheat, 2),
                                     Record(ResourceType::Tomato, 3)};
        // At level 0 a house costs its StartCost, so these four numbers are the coin limits the
        // tables below work around: 10, 20, 30 and 40. The market and the main house get neither a
        // config nor an upgrade entry.
        for (auto [type, cost] : {std::pair{BT::FarmerHouse, 10},
                                  {BT::CarrierHouse, 20},
                                  {BT::WoodcutterHouse, 30},
                                  {BT::SoldierHouse, 40}}) {
            BuildingConfig config;
            config.buildingType = type;
            config.StartCost = cost;
            player->Configs[type] = config;
            player->UpgradeData.push_back({type, 0});
        }
        // The main house price comes from the squad capacity, not from a config: a capacity of 2
        // gives 20 coins.
        player->SquadCapacity = 2;

        engine::Object& level = world->CreateObject("Level");
        game->Level = &level;
        // The names matter here: the system is given no reference to these objects, and a test
        // that destroys the spawn zone relies on it no longer being found.
        wheatField = &Child(level, "Wheat Field", {6, 0, 4});
        stone = &Child(level, "StoneResource", {-6, 0, 4});
        spawnZone = &Child(level, "EnemySpawnZone (1)", {0, 0, 30});
        for (auto [type, x] : {std::pair{BT::Market, -8.0f},
                               {BT::FarmerHouse, 8.0f},
                               {BT::CarrierHouse, 9.0f},
                               {BT::MainHouse, -9.0f},
                               {BT::WoodcutterHouse, -12.0f},
                               {BT::SoldierHouse, 12.0f}}) {
            // Each house is named after its enum value, which lets a table give the expected
            // target as plain text such as "Market".
            engine::Object& house = Child(level, engine::EnumName(type), {x, 0, 2});
            auto& b = house.AddComponent<BuildingComponent>();
            b.type = type;
            game->Buildings[type] = &b;
        }

        engine::Object& hero = world->CreateObject("Player");
        game->Player = &hero.AddComponent<PlayerComponent>();
        arrow = &world->CreateObject("TutorArrow");

        engine::Object& canvas = world->CreateObject("Canvas");
        canvas.AddComponent<engine::Canvas>();
        canvas.AddComponent<engine::RectTransform>();
        engine::Object& hand = world->CreateObject("Hand", &canvas.transform());
        auto& handRect = hand.AddComponent<engine::RectTransform>();

        tutorial = &world->CreateObject("TutorialSystem").AddComponent<TutorialSystem>();
        // Injection comes after both data objects have their type info and their contents, and
        // before the arrow slots are filled. The system shares these two objects with the fixture,
        // so later edits by a test reach it directly.
        Tessam::InjectionsInstaller::Inject({tutorial}, {player, game});
        tutorial->tutorArrow = arrow;
        tutorial->tutorUIArrow = &handRect;
        // Raised by 100 before each use, so the seven buttons stand at -300, -200 and so on up to
        // 300. With no two in the same place, comparing positions is enough to tell which button
        // the arrow is on.
        float y = -400;
        for (engine::Ref<engine::Object>* slot :
             {&tutorial->FarmerUpgradeButton, &tutorial->FarmerExitButton,
              &tutorial->HireCarrierButton, &tutorial->HireWoodCutterButton,
              &tutorial->HireSoldierButton, &tutorial->MainUpgradeButton,
              &tutorial->MainExitButton}) {
            engine::Object& b = world->CreateObject("Button", &canvas.transform());
            b.AddComponent<engine::RectTransform>().anchoredPosition = {0, y += 100};
            b.AddComponent<engine::Button>();
            *slot = &b;
        }
    }
    void TearDown() override {
        // The world goes first, so components are destroyed while the signals and the process
        // state are still as the test left them. The raw pointers in the fixture are dangling from
        // here on.
        world.reset();
        engine::Signals::Clear();
        Tessam::ResetProcessStateForTests();
        engine::Log::SetEcho(true);
    }

    static ResourceData Record(ResourceType type, std::int32_t price) {
        ResourceData r;
        r.Type = type;
        r.SellPrice = price;
        return r;
    }
    engine::Object& Child(engine::Object& parent, const std::string& name, glm::vec3 at) {
        engine::Object& o = world->CreateObject(name, &parent.transform());
        // Sets the position after parenting. The level object is never moved, so the coordinates
        // given in the tests can be read as places in the world.
        o.transform().SetPosition(at);
        return o;
    }
    // A locked ground tile of the level with `price` still to pay.
    NodeComponent& Tile(glm::vec3 at, std::int32_t price = 15) {
        engine::Object& o = Child(*game->Level, "NewGround", at);
        // A locked tile is marked in two ways, by this tag and by a price above zero. A test that
        // wants an opened tile undoes both.
        o.SetTag("NewGround");
        auto& node = o.AddComponent<NodeComponent>();
        node.Price = price;
        game->Nodes.push_back(&node);
        return node;
    }
    // A crop field of the level, grown (it can be harvested) or harvested bare.
    CultureComponent& Crop(engine::Object& at, bool grown) {
        auto& crop = at.AddComponent<CultureComponent>();
        auto& collider = at.AddComponent<engine::BoxCollider>();
        collider.isTrigger = true;
        // Ripeness is held in the collider alone: enabled means there is something to harvest,
        // disabled means bare. A test can therefore empty a field later by switching its collider
        // off.
        collider.SetEnabled(grown);
        crop.resourceCollider = &collider;
        return crop;
    }
    // The level's ship, shown with `price` still to pay, or hidden.
    engine::Object& Ship(bool shown, std::int32_t price) {
        // The ship is made on the first call and reused afterwards, so a reference taken earlier
        // stays good when a later row shows it or changes its price.
        if (!game->Ship) game->Ship = &Child(*game->Level, "Ship", {0, 0, 60});
        game->Ship->SetActive(shown);
        player->ShipPrice = price;
        return *game->Ship;
    }
    // A camera above the player looking down the way the game's does.
    engine::Camera& Camera() {
        engine::Object& o = world->CreateObject("Main Camera");
        o.SetTag("MainCamera");
        // High up and behind the origin, looking forward and down: things with a large z lie
        // towards the top of the screen, and things with z well below -10 lie behind the camera.
        o.transform().SetPosition({0, 14, -10});
        o.transform().LookAt({0, 0, 2});
        return o.AddComponent<engine::Camera>();
    }
    void Set(std::int32_t coins, std::int32_t wheat, std::int32_t stones = 0) {
        // The indices follow the order in which SetUp fills the inventory: 0 coins, 1 stone, 3
        // wheat. Wood and tomato are left alone, and stone goes back to 0 unless the caller passes
        // a count.
        player->ResourceInventory[0].Count = coins;
        player->ResourceInventory[1].Count = stones;
        player->ResourceInventory[3].Count = wheat;
    }
    void HouseLevel(BT type, std::int32_t level) {
        // A type without an entry, such as the market or the main house, is passed over silently,
        // so tables may call this for any building.
        for (auto& entry : player->UpgradeData)
            if (entry.Type == type) entry.UpgradeLevel = level;
    }
    engine::Object* House(BT type) { return &game->Buildings[type]->object(); }
    // One guidance step in `stage`, the stage already seen (no save from the change).
    void Guide(S stage) {
        // A new stage is settled before the step, which saves and clears TutorialTarget. A target
        // set by a test before calling this therefore survives only when the stage is the same as
        // in the previous step. Tests that need a held target depend on that.
        if (player->tutorialStage != stage) {
            player->tutorialStage = stage;
            tutorial->CheckChangeTutorialStage();
        }
        tutorial->OnUpdate();
    }
    // Whether the world arrow's forward axis faces `target` (about the vertical).
    bool ArrowFaces(const engine::Object& target) const {
        glm::vec3 to = target.transform().position() - arrow->transform().position();
        // Height is dropped so that a target above or below the arrow still counts as faced. The
        // target must not stand exactly at the arrow's horizontal place, since a zero vector has
        // no direction and the comparison would then be false.
        to.y = 0;
        // A dot product above 0.999 allows about two and a half degrees between the directions.
        // The arrow's own forward axis is not flattened, so an arrow tilted up or down by more
        // than that fails too.
        return glm::dot(glm::normalize(to), arrow->transform().forward()) > 0.999f;
    }

    std::unique_ptr<engine::World> world;
    // Both data objects exist before SetUp runs and are owned jointly with whatever they are
    // injected into.
    std::shared_ptr<Tessam::PlayerData> player = std::make_shared<Tessam::PlayerData>();
    std::shared_ptr<Tessam::GameData> game = std::make_shared<Tessam::GameData>();
    // These pointers are borrowed from the world, which owns the objects behind them.
    TutorialSystem* tutorial = nullptr;
    engine::Object* arrow = nullptr;
    engine::Object* wheatField = nullptr;
    engine::Object* stone = nullptr;
    engine::Object* spawnZone = nullptr;
    int saves = 0;
};

// --- Stage progression ------------------------------------------------------------------

TEST_F(TutorialTest, TheSavedStageIsCorrectedAtStartEachRuleSeeingThePreviousOnes) {
    struct Case {
        const char* what;
        // Level counts from zero, so 1 here is the level the descriptions call level 2.
        std::int32_t level, woodcutterHouse, soldierHouse;
        S saved, expected;
    };
    // The rules run in sequence on the same stage. In "level 2, after rule 3" the saved
    // UpgradeMainHouse first becomes SellWheatForMain, and the level 2 rule then replaces that
    // with SellWheatForWoodCutter because the woodcutter house is at 0. The same house at 0 on
    // level 3 has no such effect: HireWoodCutter goes to GoToMainHouseForWoodCutter there. The
    // last row shows that the hire rule does not look at the level at all.
    const Case cases[] = {
        {"inside the farmer house", 0, 0, 0, S::UpgradeFarmerHouse, S::SellWheatForFarmer},
        {"inside the carrier house", 0, 0, 0, S::UpgradeCarrierHouse, S::SellWheatForCarrier},
        {"inside the main house", 0, 0, 0, S::UpgradeMainHouse, S::SellWheatForMain},
        {"free play stays", 0, 0, 0, S::Wait, S::Wait},
        {"level 2, woodcutter house at 0", 1, 0, 0, S::Wait, S::SellWheatForWoodCutter},
        {"level 2, after rule 3", 1, 0, 0, S::UpgradeMainHouse, S::SellWheatForWoodCutter},
        {"level 2, house upgraded, stage stays", 1, 1, 0, S::Wait, S::Wait},
        {"level 2, house upgraded, inside it", 1, 1, 0, S::UpgradeWoodCutterHouse,
         S::SellWheatForWoodCutter},
        {"level 2, hire lesson", 1, 1, 0, S::HireWoodCutter, S::GoToMainHouseForWoodCutter},
        {"level 3, soldier house at 0", 2, 1, 0, S::HarvestStone, S::SellWheatForSoldiers},
        {"level 3, house upgraded, inside it", 2, 1, 1, S::UpgradeSoldierHouse,
         S::SellWheatForSoldiers},
        {"level 3, house upgraded, stage stays", 2, 1, 1, S::GotoShip, S::GotoShip},
        {"level 3, hire lesson", 2, 1, 1, S::HireSoldier, S::GoToMainHouseForSoldier},
        {"level 3 after rule 5: the hire rule still applies", 2, 0, 1, S::HireWoodCutter,
         S::GoToMainHouseForWoodCutter},
        {"level 4 starts no lesson", 3, 0, 0, S::Wait, S::Wait},
        {"quitting in HireSoldier on level 1", 0, 0, 0, S::HireSoldier, S::GoToMainHouseForSoldier},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row writes all four inputs, so nothing carries over from the row before.
        player->Level = c.level;
        HouseLevel(BT::WoodcutterHouse, c.woodcutterHouse);
        HouseLevel(BT::SoldierHouse, c.soldierHouse);
        player->tutorialStage = c.saved;
        // Called directly, without OnInit, so no signal handler or frame step can move the stage
        // as well.
        tutorial->CorrectSavedStage();
        EXPECT_EQ(player->tutorialStage, c.expected);
    }
}

TEST_F(TutorialTest, AHouseWithoutAnUpgradeEntryCountsAsLevelZero) {
    // With the list empty there is no level to read. The outcome matches the table row above where
    // the woodcutter house is at 0 on level 2, so a missing entry must start the lesson and not
    // skip it.
    player->UpgradeData.clear();
    player->Level = 1;
    player->tutorialStage = S::Wait;
    tutorial->CorrectSavedStage();
    EXPECT_EQ(player->tutorialStage, S::SellWheatForWoodCutter);
}

TEST_F(TutorialTest, EnteringAndLeavingBuildingsFollowsTheBuildingTable) {
    struct Case {
        S from;
        BT building;
        bool entered;
        std::int32_t houseLevel;
        std::vector<CT> hired;
        S to;
    };
    // Leaving a worker house goes forward only if it was upgraded; at level 0 the stage falls back
    // to earning. For the woodcutter and soldier houses the hired list is then consulted: with the
    // right worker the hire lesson is skipped, without one the player is sent to the main house. A
    // woodcutter hired while the house is still at 0 does not help. Leaving the main house moves
    // on whatever its level, even with nobody hired.
    const Case cases[] = {
        {S::SellWheatForFarmer, BT::FarmerHouse, true, 0, {}, S::UpgradeFarmerHouse},
        {S::UpgradeFarmerHouse, BT::FarmerHouse, false, 1, {}, S::OpenNewGround},
        {S::UpgradeFarmerHouse, BT::FarmerHouse, false, 0, {}, S::SellWheatForFarmer},
        {S::SellWheatForCarrier, BT::CarrierHouse, true, 0, {}, S::UpgradeCarrierHouse},
        {S::UpgradeCarrierHouse, BT::CarrierHouse, false, 1, {}, S::SellWheatForMain},
        {S::UpgradeCarrierHouse, BT::CarrierHouse, false, 0, {}, S::SellWheatForCarrier},
        {S::SellWheatForMain, BT::MainHouse, true, 0, {}, S::UpgradeMainHouse},
        {S::UpgradeMainHouse, BT::MainHouse, false, 0, {}, S::Wait},
        {S::HireWoodCutter, BT::MainHouse, false, 0, {}, S::HarvestStone},
        {S::SellWheatForWoodCutter, BT::WoodcutterHouse, true, 0, {}, S::UpgradeWoodCutterHouse},
        {S::UpgradeWoodCutterHouse,
         BT::WoodcutterHouse,
         false,
         0,
         {CT::Woodcutter},
         S::SellWheatForWoodCutter},
        {S::UpgradeWoodCutterHouse,
         BT::WoodcutterHouse,
         false,
         1,
         {CT::Woodcutter},
         S::HarvestStone},
        {S::UpgradeWoodCutterHouse,
         BT::WoodcutterHouse,
         false,
         1,
         {CT::Farmer},
         S::GoToMainHouseForWoodCutter},
        {S::GoToMainHouseForWoodCutter, BT::MainHouse, true, 0, {}, S::HireWoodCutter},
        {S::SellWheatForSoldiers, BT::SoldierHouse, true, 0, {}, S::UpgradeSoldierHouse},
        {S::UpgradeSoldierHouse,
         BT::SoldierHouse,
         false,
         0,
         {CT::Soldier},
         S::SellWheatForSoldiers},
        {S::UpgradeSoldierHouse, BT::SoldierHouse, false, 2, {CT::Soldier}, S::AttackEnemy},
        {S::UpgradeSoldierHouse, BT::SoldierHouse, false, 1, {}, S::GoToMainHouseForSoldier},
        {S::HireSoldier, BT::MainHouse, false, 0, {}, S::AttackEnemy},
        {S::GoToMainHouseForSoldier, BT::MainHouse, true, 0, {}, S::HireSoldier},
        // No row: nothing changes.
        {S::SellWheatForFarmer, BT::FarmerHouse, false, 0, {}, S::SellWheatForFarmer},
        {S::UpgradeFarmerHouse, BT::FarmerHouse, true, 1, {}, S::UpgradeFarmerHouse},
        {S::SellWheatForFarmer, BT::Market, true, 0, {}, S::SellWheatForFarmer},
        {S::HarvestStone, BT::Market, false, 0, {}, S::HarvestStone},
        {S::SellWheatForCarrier, BT::FarmerHouse, true, 0, {}, S::SellWheatForCarrier},
        {S::Wait, BT::MainHouse, true, 0, {}, S::Wait},
    };
    // OnInit has to run before the first dispatch, since SetUp leaves the system without it. It
    // may also correct the stage, which does no harm because each row sets its own.
    tutorial->OnInit();
    for (const Case& c : cases) {
        SCOPED_TRACE(engine::EnumName(c.from) + (c.entered ? " entering " : " leaving ") +
                     engine::EnumName(c.building));
        HouseLevel(c.building, c.houseLevel);
        player->HiredWorkers = c.hired;
        // Assigned straight into the data, after the house level and the hired list, so that the
        // handler finds the complete situation when the signal arrives.
        player->tutorialStage = c.from;
        engine::Signals::Get<OnBuildingCollide>().Dispatch(c.entered, c.building);
        EXPECT_EQ(player->tutorialStage, c.to);
        // Puts the house back to 0, so rows about other buildings start with no upgraded house
        // around.
        HouseLevel(c.building, 0);
    }
}

TEST_F(TutorialTest, HiresGroundShipAndMarketMoveTheStage) {
    struct Case {
        const char* what;
        S from;
        std::function<void()> event;
        S to;
    };
    // The builders return closures that run later, when the row is reached, so they capture by
    // value; a reference to kind or add would be dead by then. The hired list is not touched,
    // which means these rows move the stage by the signal's arguments alone.
    auto hire = [](CT kind, bool add) {
        return
            [=] { engine::Signals::Get<OnHiringButtonClick>().Dispatch(kind, BT::MainHouse, add); };
    };
    auto ground = [](bool entered) {
        // The tile is passed as null, so the handler for this signal must not need it.
        return [=] { engine::Signals::Get<OnNewGroundCollide>().Dispatch(nullptr, entered); };
    };
    auto ship = [](bool entered) {
        return [=] { engine::Signals::Get<OnShipCollide>().Dispatch(entered); };
    };
    auto ready = [] { engine::Signals::Get<ShipReady>().Dispatch(); };
    auto sale = [] { engine::Signals::Get<MarketSell>().Dispatch(7); };
    // Several rows pair an event with its opposite to show that the flag makes no difference: a
    // hire counts whether newly added or replayed, and ground and ship count on entering and on
    // leaving. The ship signals also cut across lessons, since ShipReady interrupts an unfinished
    // upgrade and stepping off the ship ends the stone lesson. A hire during
    // UpgradeWoodCutterHouse changes nothing yet; that choice is made on leaving the house.
    const Case cases[] = {
        {"a woodcutter hire", S::GoToMainHouseForWoodCutter, hire(CT::Woodcutter, true),
         S::HarvestStone},
        {"a replayed woodcutter", S::GoToMainHouseForWoodCutter, hire(CT::Woodcutter, false),
         S::HarvestStone},
        {"a soldier hire", S::GoToMainHouseForSoldier, hire(CT::Soldier, true), S::AttackEnemy},
        {"another kind", S::GoToMainHouseForWoodCutter, hire(CT::Carrier, true),
         S::GoToMainHouseForWoodCutter},
        {"a hire inside the upgraded house", S::UpgradeWoodCutterHouse, hire(CT::Woodcutter, true),
         S::UpgradeWoodCutterHouse},
        {"onto locked ground", S::OpenNewGround, ground(true), S::SellWheatForCarrier},
        {"off locked ground", S::OpenNewGround, ground(false), S::SellWheatForCarrier},
        {"locked ground later", S::SellWheatForMain, ground(true), S::SellWheatForMain},
        {"the ship appears in a lesson", S::UpgradeSoldierHouse, ready, S::GotoShip},
        {"the ship appears in free play", S::Wait, ready, S::GotoShip},
        {"onto the ship", S::GotoShip, ship(true), S::Wait},
        {"off the ship", S::HarvestStone, ship(false), S::Wait},
        {"stone sold", S::HarvestStone, sale, S::Wait},
        {"a sale in another lesson", S::SellWheatForFarmer, sale, S::SellWheatForFarmer},
    };
    tutorial->OnInit();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        player->tutorialStage = c.from;
        c.event();
        EXPECT_EQ(player->tutorialStage, c.to);
    }
}

TEST_F(TutorialTest, SeveralChangesBetweenTwoFramesClearTheTargetAndSaveOnce) {
    tutorial->OnInit();
    // A check with nothing changed, to show that it does not save simply because it was called.
    tutorial->CheckChangeTutorialStage();
    EXPECT_EQ(saves, 0);  // a new game starts in the stage the system expects

    player->TutorialTarget = wheatField;
    // Three changes pile up before the next check: this assignment, then UpgradeCarrierHouse on
    // entering the house, then GotoShip when the ship is ready. The check compares only where the
    // stage ended up, so they cost one save.
    player->tutorialStage = S::SellWheatForCarrier;
    engine::Signals::Get<OnBuildingCollide>().Dispatch(true, BT::CarrierHouse);
    engine::Signals::Get<ShipReady>().Dispatch();
    tutorial->CheckChangeTutorialStage();
    EXPECT_EQ(saves, 1);
    EXPECT_FALSE(player->TutorialTarget);

    // The same target is set again with the stage at rest, to show that it was the change that
    // cleared it and not the check.
    player->TutorialTarget = wheatField;
    tutorial->CheckChangeTutorialStage();
    EXPECT_EQ(saves, 1);
    EXPECT_TRUE(player->TutorialTarget);  // no change: the target is kept
}

TEST_F(TutorialTest, AGameStartingInALaterStageSavesOnceInItsFirstFrame) {
    // The level is still the first one, where free play needs no correction, so the single save
    // comes from the stage differing from the one a new game starts in.
    player->tutorialStage = S::Wait;
    tutorial->OnInit();
    tutorial->OnUpdate();
    // The second step must add nothing: the first one has already taken note of the stage.
    tutorial->OnUpdate();
    EXPECT_EQ(saves, 1);
}

// --- Guidance ---------------------------------------------------------------------------

TEST_F(TutorialTest, EarningForTheFarmerHousePointsAtTheFieldTheMarketOrTheHouse) {
    struct Case {
        std::int32_t coins, wheat;
        const char* target;
    };
    // The house costs 10. With 9 coins the fifth wheat turns the arrow from the field to the
    // market, although 4 wheat sold at 2 each would already bring the total to 17. With the price
    // in hand the wheat no longer matters.
    const Case cases[] = {
        {9, 4, "Wheat Field"},
        {9, 5, "Market"},
        {10, 0, "FarmerHouse"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        Set(c.coins, c.wheat);
        // The stage stays the same from row to row, so Guide does not clear the target; without
        // this line the field held by the first row could carry over into the next.
        player->TutorialTarget = nullptr;
        Guide(S::SellWheatForFarmer);
        ASSERT_NE(tutorial->WorldArrowTarget(), nullptr);
        EXPECT_EQ(tutorial->WorldArrowTarget()->name(), c.target);
        EXPECT_TRUE(ArrowFaces(*tutorial->WorldArrowTarget()));
        // Only one arrow is in use at a time: while the way leads through the world, no button is
        // marked.
        EXPECT_EQ(tutorial->ScreenArrowButton(), nullptr);
    }
}

TEST_F(TutorialTest, TheMainHouseLessonCountsTheWholeLoadAtItsPrices) {
    // Price 2 x 15 - 10 = 20: 5 coins and 4 stone (16) and 0 wheat are 21 in all.
    Set(5, 0, 4);
    Guide(S::SellWheatForMain);
    EXPECT_EQ(tutorial->TotalMoney(), 21);
    EXPECT_EQ(tutorial->WorldArrowTarget(), House(BT::Market));
    // One stone less makes 5 + 12 = 17, below the price of 20, so the arrow goes back to the
    // field.
    Set(5, 0, 3);
    Guide(S::SellWheatForMain);
    EXPECT_EQ(tutorial->WorldArrowTarget(), wheatField);
    // Stone returns to 0 through the default argument, so the 20 coins alone pay the price.
    Set(20, 0);
    Guide(S::SellWheatForMain);
    EXPECT_EQ(tutorial->WorldArrowTarget(), House(BT::MainHouse));
}

TEST_F(TutorialTest, OpeningGroundPointsAtTheNearestLockedTileOnceTheCoinsAreThere) {
    // The farther tile is registered first, so taking the first tile in the list would give the
    // wrong answer.
    NodeComponent& far = Tile({0, 0, 20});
    NodeComponent& near = Tile({0, 0, 9});
    struct Case {
        const char* what;
        std::int32_t coins, wheat;
        bool tileHeld;
        engine::Object* expected;
    };
    // The tiles cost 15. One coin short, the arrow turns from the field to the market between 8
    // and 9 wheat. The last row has the same numbers as the one before it and differs only in the
    // tile already held, which is kept although it is not the nearest.
    const Case cases[] = {
        {"15 coins", 15, 0, false, &near.object()},
        {"14 coins, 9 wheat", 14, 9, false, House(BT::Market)},
        {"14 coins, 8 wheat", 14, 8, false, wheatField},
        {"14 coins, 8 wheat, a tile held", 14, 8, true, &far.object()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Works because the stage is the same in all rows: only the first call to Guide settles a
        // change, and that row holds nothing.
        player->TutorialTarget = c.tileHeld ? &far.object() : nullptr;
        Set(c.coins, c.wheat);
        Guide(S::OpenNewGround);
        EXPECT_EQ(tutorial->WorldArrowTarget(), c.expected);
    }
    // The market clears the held target, so the field is found again afterwards.
    Set(14, 9);
    player->TutorialTarget = &far.object();
    Guide(S::OpenNewGround);
    EXPECT_FALSE(player->TutorialTarget);
}

TEST_F(TutorialTest, OpeningGroundWithNoLockedTileLeftHidesTheWorldArrow) {
    // Enough coins for a tile at the usual price, so the lack of a tile is the only reason for
    // showing nothing.
    Set(50, 0);
    Guide(S::OpenNewGround);
    EXPECT_FALSE(tutorial->WorldArrowShown());
    EXPECT_EQ(tutorial->WorldArrowTarget(), nullptr);
}

// Every stage of the first level's course, and free play after it, shows the next step:
// the world arrow at what to walk to, or the hand on the button to press.
TEST_F(TutorialTest, EveryStageOfTheCourseShowsTheNextStep) {
    // The cheapest tile is also the nearest, so 20 coins are the limit for the free play rows.
    NodeComponent& near = Tile({0, 0, 9}, 20);
    Tile({0, 0, 17}, 25);
    Tile({8, 0, 17}, 30);
    Tile({-8, 0, 17}, 40);
    Tile({0, 0, 25}, 50);  // five locked: more than the last few
    CultureComponent& wheat = Crop(*wheatField, true);
    engine::Object& tomato = Child(*game->Level, "Tomato Field", {-7, 0, 8});  // farther
    Crop(tomato, true);
    // Starts hidden, so the rows before ShipReady's stage are decided without a ship.
    engine::Object& ship = Ship(false, 250);
    // Ten wheat make a full load. Coins do not fill it: a row with 30 coins and no wheat is still
    // sent to a field.
    player->AllInventoryCapacity = 10;
    using Button = engine::Ref<engine::Object> TutorialSystem::*;
    struct Case {
        const char* what;
        S stage;
        std::int32_t coins, wheat;
        std::function<void()> setup;
        engine::Object* target;  // the world arrow's, or null with a button under the hand
        Button button;
    };
    const auto none = [] {};
    const auto cost = [this](BT house) {
        // Stands in for the open house panel, which is where the cost of the current upgrade would
        // come from. It is worked out when the row runs.
        return [this, house] { game->CurrentBuildingUpgradeCost = player->UpgradeCost(house); };
    };
    const auto holdField = [this] { player->TutorialTarget = wheatField; };
    // The field stays bare for the rest of the table, which is why later rows that send the player
    // to a field expect the tomatoes.
    const auto bareWheat = [&wheat] { wheat.resourceCollider->SetEnabled(false); };
    const auto shipWaits = [this](std::int32_t price) { return [=, this] { Ship(true, price); }; };
    // The order of the rows matters. The row where the held field went bare needs the free play
    // row before it, which left the wheat field as the target. In the row with 12 coins and 4
    // wheat, 12 + 8 = 20 just pays the nearest tile. Once a half-paid ship waits, it comes before
    // the tiles: 30 coins would buy the tile at 20, yet the arrow shows a field. With 10 wheat on
    // top the total is 50, still short of 100, so there the full load alone sends the player to
    // the market.
    const Case cases[] = {
        {"earn for the farmer house", S::SellWheatForFarmer, 0, 0, none, wheatField, nullptr},
        {"sell for it", S::SellWheatForFarmer, 0, 5, none, House(BT::Market), nullptr},
        {"walk in", S::SellWheatForFarmer, 10, 0, none, House(BT::FarmerHouse), nullptr},
        {"upgrade it", S::UpgradeFarmerHouse, 10, 0, cost(BT::FarmerHouse), nullptr,
         &TutorialSystem::FarmerUpgradeButton},
        {"then leave", S::UpgradeFarmerHouse, 0, 0, cost(BT::FarmerHouse), nullptr,
         &TutorialSystem::FarmerExitButton},
        {"earn for a tile", S::OpenNewGround, 3, 0, none, wheatField, nullptr},
        {"coins came without a sale: the tile, not the field held", S::OpenNewGround, 20, 0,
         holdField, &near.object(), nullptr},
        {"earn for the carrier house", S::SellWheatForCarrier, 0, 0, none, wheatField, nullptr},
        {"walk into it", S::SellWheatForCarrier, 20, 0, none, House(BT::CarrierHouse), nullptr},
        {"upgrade it", S::UpgradeCarrierHouse, 20, 0, cost(BT::CarrierHouse), nullptr,
         &TutorialSystem::FarmerUpgradeButton},
        {"earn for the main house", S::SellWheatForMain, 0, 0, none, wheatField, nullptr},
        {"walk into it", S::SellWheatForMain, 20, 0, none, House(BT::MainHouse), nullptr},
        {"buy a squad place", S::UpgradeMainHouse, 20, 0, cost(BT::MainHouse), nullptr,
         &TutorialSystem::MainUpgradeButton},
        {"free play, short of coins: a grown field", S::Wait, 0, 0, none, wheatField, nullptr},
        {"the field held went bare: another", S::Wait, 0, 0, bareWheat, &tomato, nullptr},
        {"a full load: the market", S::Wait, 0, 10, none, House(BT::Market), nullptr},
        {"a load that pays the tile: the market", S::Wait, 12, 4, none, House(BT::Market),
         nullptr},
        {"coins for the nearest tile: the tile", S::Wait, 20, 0, none, &near.object(), nullptr},
        {"the ship is ready", S::GotoShip, 0, 0, shipWaits(250), &ship, nullptr},
        {"back to a half-paid ship with its price", S::Wait, 100, 0, shipWaits(100), &ship,
         nullptr},
        {"a half-paid ship, short of coins: a field", S::Wait, 30, 0, shipWaits(100),
         &tomato, nullptr},
        {"a half-paid ship, a full load: the market", S::Wait, 30, 10, shipWaits(100),
         House(BT::Market), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(engine::EnumName(c.stage) + ": " + c.what);
        Set(c.coins, c.wheat);
        // Runs after the counts are set and before the step, and without touching the stage, so a
        // target it sets is still held when the stage repeats.
        c.setup();
        Guide(c.stage);
        // A null button marks a row about the world arrow.
        if (c.button) {
            EXPECT_EQ(tutorial->ScreenArrowButton(), (tutorial->*c.button).get());
        } else {
            EXPECT_TRUE(tutorial->WorldArrowShown());
            EXPECT_EQ(tutorial->WorldArrowTarget(), c.target);
            if (c.target) {
                EXPECT_TRUE(ArrowFaces(*c.target));
            }
        }
    }
}

TEST_F(TutorialTest, ATargetOffTheScreenGetsAnArrowAtTheEdgeTurnedTowardsIt) {
    // The edge arrow depends on where the target falls on the screen, so unlike the other arrow
    // tests this one needs a camera.
    Camera();
    engine::Object& edge =
        world->CreateObject("EdgeArrow", tutorial->tutorUIArrow->transform().parent());
    auto& rect = edge.AddComponent<engine::RectTransform>();
    rect.sizeDelta = {150, 150};
    // SetUp leaves the edge arrow unset, so the other tests run the system without one.
    tutorial->tutorEdgeArrow = &rect;
    tutorial->tutorEdgeArrowImage = &edge.AddComponent<engine::Image>();
    engine::Object& ship = Ship(true, 250);
    // The virtual screen is 540 x 960 (half the canvas): the arrow's 75 px stand 20 px in
    // from the sides and the bottom, and below the bars' 180 px at the top.
    struct Case {
        const char* what;
        glm::vec3 at;
        bool shown;
        float degrees;  // counterclockwise from pointing right
        glm::vec2 edgeAxis;  // which coordinate of the arrow's place is on the edge, and where
    };
    // The places are those of the arrow's centre: half its 75 px plus the 20 px gap is 57.5,
    // giving x = 482.5 on the right and y = 902.5 at the bottom. At the top it is y = 180 itself.
    // The last row guards against the mirroring that comes with projecting a point behind the
    // camera: the arrow has to point down, not up.
    const Case cases[] = {
        {"on the screen", {0, 0, 2}, false, 0, {0, 0}},
        {"far up the map", {0, 0, 90}, true, 90, {1, 180}},
        {"far to the right", {60, 0, 2}, true, 0, {0, 540 - 57.5f}},
        {"far to the left", {-60, 0, 2}, true, 180, {0, 57.5f}},
        {"behind the camera", {0, 0, -60}, true, -90, {1, 960 - 57.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ship.transform().SetPosition(c.at);
        Guide(S::GotoShip);
        // The world arrow keeps its target whether or not the edge arrow is shown as well.
        ASSERT_EQ(tutorial->WorldArrowTarget(), &ship);
        EXPECT_EQ(tutorial->EdgeArrowShown(), c.shown);
        // The arrow is hidden by a scale of zero and not by deactivating its object.
        EXPECT_EQ(edge.transform().localScale().x, c.shown ? 1.0f : 0.0f);
        // A hidden arrow's angle and place carry no meaning, so they are not compared.
        if (!c.shown) continue;
        const float turned = tutorial->tutorEdgeArrowImage->rotation;
        // The remainder brings the difference into the range from -180 to 180, so a turn of -179
        // counts as one degree from 180 and not as 359. The 25 degrees leave room for perspective,
        // as the targets do not lie exactly along the screen's axes.
        EXPECT_LT(std::abs(std::remainder(turned - c.degrees, 360.0f)), 25.0f) << turned;
        const glm::vec2 at = rect.position();
        // Only the coordinate pinned to the edge is compared; the other one depends on the
        // projection.
        EXPECT_NEAR(c.edgeAxis.x == 0 ? at.x : at.y, c.edgeAxis.y, 1.0f);
    }
}

TEST_F(TutorialTest, StoneIsHarvestedUntilThreeAreCarriedThenSold) {
    // Two stones are one short of the load this lesson asks for.
    Set(0, 0, 2);
    Guide(S::HarvestStone);
    EXPECT_EQ(tutorial->WorldArrowTarget(), stone);
    Set(0, 0, 3);
    Guide(S::HarvestStone);
    EXPECT_EQ(tutorial->WorldArrowTarget(), House(BT::Market));
}

TEST_F(TutorialTest, TheEnemyLessonEndsWhenTheArrowIsCloserThanEightUnitsToTheSpawnZone) {
    struct Case {
        float distance;
        S after;
    };
    // The limit itself does not count as close: at exactly 8 the lesson goes on, and just under it
    // ends.
    for (const Case& c : {Case{8.0f, S::AttackEnemy}, Case{7.9f, S::Wait}}) {
        SCOPED_TRACE(c.distance);
        // It is the arrow that is placed here, not the player, because the distance is measured
        // from the arrow. The zone is at z = 30, so the first row puts it at 22.
        arrow->transform().SetPosition(spawnZone->transform().position() -
                                       glm::vec3(0, 0, c.distance));
        player->TutorialTarget = nullptr;
        Guide(S::AttackEnemy);
        // The target is still the zone in the very step that ends the lesson; the next stage's
        // guidance starts only with a later step.
        EXPECT_EQ(tutorial->WorldArrowTarget(), spawnZone);
        EXPECT_EQ(player->tutorialStage, c.after);
    }
}

TEST_F(TutorialTest, ALevelWithoutTheNamedObjectLeavesTheArrowAsItWas) {
    Set(0, 0, 0);
    Guide(S::HarvestStone);
    ASSERT_EQ(tutorial->WorldArrowTarget(), stone);
    Guide(S::AttackEnemy);  // found: the zone
    world->Destroy(*spawnZone);
    // A frame has to pass for the destroyed zone to leave the world, and the target is then
    // cleared so that the next step must search for it again.
    world->Frame(0.02);
    player->TutorialTarget = nullptr;
    tutorial->OnUpdate();
    // A missing named object leaves the arrow visible, unlike the ground lesson, where having no
    // locked tile hides it. The stage must not move on either, since there is no distance to
    // measure.
    EXPECT_TRUE(tutorial->WorldArrowShown());
    EXPECT_EQ(player->tutorialStage, S::AttackEnemy);
}

// With more tiles locked, free play's next step shows one too (below); with no field to
// harvest and nothing carried, that is the nearest tile as well.
TEST_F(TutorialTest, InFreePlayTheArrowShowsTheLastFewLockedTiles) {
    struct Case {
        int locked, opened;
        bool shown;
    };
    // The rows with five and four locked tiles show the arrow alike, and with none left it is
    // hidden.
    for (const Case& c : {Case{5, 0, true}, Case{4, 1, true}, Case{0, 5, false}}) {
        SCOPED_TRACE(c.locked);
        for (auto& node : game->Nodes) world->Destroy(node->object());
        // Lets the destroyed tiles leave the world before new ones are made, so they cannot be
        // counted with them. The list is cleared separately because it would otherwise keep its
        // old entries.
        world->Frame(0.02);
        game->Nodes.clear();
        NodeComponent* nearest = nullptr;
        for (int i = 0; i < c.locked; ++i) {
            // The tiles stand at z = 10, 18, 26 and so on, so the first one made is the nearest.
            NodeComponent& t = Tile({0, 0, 10.0f + 8.0f * static_cast<float>(i)});
            if (!nearest) nearest = &t;
        }
        // An opened tile stays in the list but has no price left and has lost its tag, and so it
        // must not add to NodesActive.
        for (int i = 0; i < c.opened; ++i) Tile({20, 0, 0}, 0).object().SetTag("Untagged");
        player->TutorialTarget = nullptr;
        Guide(S::Wait);
        EXPECT_EQ(tutorial->NodesActive(), c.locked);
        EXPECT_EQ(tutorial->WorldArrowShown(), c.shown);
        // With no locked tile nearest is still null, so it may be used only in the rows that show
        // the arrow.
        if (c.shown) {
            EXPECT_EQ(tutorial->WorldArrowTarget(), &nearest->object());
        }
    }
}

TEST_F(TutorialTest, TheScreenArrowLeadsThroughAWorkerHousePanel) {
    struct Case {
        S stage;
        BT house;
        std::int32_t level, coins;
        engine::Ref<engine::Object> TutorialSystem::*button;
    };
    // The farmer house costs 34 at level 3, so one coin decides between upgrading and leaving. It
    // may be upgraded again at any such level, while the woodcutter and soldier lessons are done
    // after one upgrade: at level 1 the arrow goes to the exit even with 100 coins. The four
    // houses share one panel, hence the farmer's buttons throughout.
    const Case cases[] = {
        {S::UpgradeFarmerHouse, BT::FarmerHouse, 3, 34, &TutorialSystem::FarmerUpgradeButton},
        {S::UpgradeFarmerHouse, BT::FarmerHouse, 3, 33, &TutorialSystem::FarmerExitButton},
        {S::UpgradeCarrierHouse, BT::CarrierHouse, 0, 20, &TutorialSystem::FarmerUpgradeButton},
        {S::UpgradeWoodCutterHouse, BT::WoodcutterHouse, 0, 30,
         &TutorialSystem::FarmerUpgradeButton},
        {S::UpgradeWoodCutterHouse, BT::WoodcutterHouse, 1, 100, &TutorialSystem::FarmerExitButton},
        {S::UpgradeWoodCutterHouse, BT::WoodcutterHouse, 0, 29, &TutorialSystem::FarmerExitButton},
        {S::UpgradeSoldierHouse, BT::SoldierHouse, 0, 40, &TutorialSystem::FarmerUpgradeButton},
        {S::UpgradeSoldierHouse, BT::SoldierHouse, 1, 100, &TutorialSystem::FarmerExitButton},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(engine::EnumName(c.stage) + " level " + std::to_string(c.level) + ", " +
                     std::to_string(c.coins) + " coins");
        HouseLevel(c.house, c.level);
        // Has to come after the level is set, since the cost depends on it.
        game->CurrentBuildingUpgradeCost = player->UpgradeCost(c.house);
        Set(c.coins, 0);
        Guide(c.stage);
        engine::Object* expected = (tutorial->*c.button).get();
        EXPECT_EQ(tutorial->ScreenArrowButton(), expected);
        // A scale of 1 means shown. Together with the position below, this checks what the player
        // sees and not just which button the system chose.
        EXPECT_EQ(tutorial->tutorUIArrow->transform().localScale().x, 1.0f);
        EXPECT_EQ(tutorial->tutorUIArrow->position(),
                  expected->GetComponent<engine::RectTransform>()->position());
        HouseLevel(c.house, 0);
    }
}

TEST_F(TutorialTest, TheScreenArrowLeadsThroughTheMainHousePanel) {
    struct Case {
        S stage;
        std::int32_t coins, capacity;
        std::vector<CT> hired;
        engine::Ref<engine::Object> TutorialSystem::*button;
    };
    // In these rows a worker fits when the capacity is at least two more than the number hired: 2
    // with nobody has room, 2 with one is full, 3 with one has room again. In a hire lesson a full
    // squad leads to the upgrade button even with 0 coins. Once the wanted worker is hired, the
    // arrow goes to the exit.
    const Case cases[] = {
        {S::UpgradeMainHouse, 20, 2, {}, &TutorialSystem::MainUpgradeButton},
        {S::UpgradeMainHouse, 19, 2, {}, &TutorialSystem::HireCarrierButton},
        {S::UpgradeMainHouse, 19, 2, {CT::Farmer}, &TutorialSystem::MainExitButton},
        {S::HireWoodCutter, 0, 2, {CT::Farmer}, &TutorialSystem::MainUpgradeButton},
        {S::HireWoodCutter, 0, 3, {CT::Farmer}, &TutorialSystem::HireWoodCutterButton},
        {S::HireWoodCutter, 0, 3, {CT::Farmer, CT::Woodcutter}, &TutorialSystem::MainExitButton},
        {S::HireSoldier, 0, 3, {CT::Farmer, CT::Carrier}, &TutorialSystem::MainUpgradeButton},
        {S::HireSoldier, 0, 4, {CT::Farmer, CT::Carrier}, &TutorialSystem::HireSoldierButton},
        {S::HireSoldier, 0, 4, {CT::Soldier}, &TutorialSystem::MainExitButton},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(engine::EnumName(c.stage) + ", capacity " + std::to_string(c.capacity) +
                     ", hired " + std::to_string(c.hired.size()));
        // Set before the cost is read below, because the main house price follows from the
        // capacity.
        player->SquadCapacity = c.capacity;
        player->HiredWorkers = c.hired;
        game->CurrentBuildingUpgradeCost = player->UpgradeCost(BT::MainHouse);
        Set(c.coins, 0);
        Guide(c.stage);
        EXPECT_EQ(tutorial->ScreenArrowButton(), (tutorial->*c.button).get());
    }
}

// The hand's picture stands below the button, its fingertip at the middle of the lower
// edge, so the price on the button stays in view; the screen arrow itself is on the button.
TEST_F(TutorialTest, TheHandStandsBelowTheButtonItPointsAt) {
    // The picture is a child of the screen arrow, so it can be offset from the button while the
    // arrow's own position stays on it.
    engine::Object& hand = world->CreateObject("Picture", &tutorial->tutorUIArrow->transform());
    auto& picture = hand.AddComponent<engine::RectTransform>();
    tutorial->tutorUIHand = &picture;
    auto& button = *tutorial->FarmerUpgradeButton->GetComponent<engine::RectTransform>();
    // A tall button keeps its middle and its lower edge well apart, so a hand placed at the centre
    // would fail the check.
    button.sizeDelta = {520, 180};
    game->CurrentBuildingUpgradeCost = 10;
    // Exactly the cost set above, which makes the upgrade button the one to press.
    Set(10, 0);
    Guide(S::UpgradeFarmerHouse);
    ASSERT_EQ(tutorial->ScreenArrowButton(), &button.object());
    const engine::UiRect over = button.ScreenRect();
    EXPECT_EQ(tutorial->tutorUIArrow->position(), button.position());
    EXPECT_NEAR(picture.position().x, over.center().x, 1e-3f);
    EXPECT_NEAR(picture.position().y, over.max.y, 1e-3f);  // y runs down the screen
}

TEST_F(TutorialTest, AButtonFoundByNameAtRunTimeOrNotAtAll) {
    // With no reference set, the button can be reached only by its name. The woodcutter hired
    // below makes the exit the next button to press in this stage.
    tutorial->MainExitButton = nullptr;
    tutorial->MainExitButtonName = "CloseButton";
    player->HiredWorkers = {CT::Woodcutter};
    Guide(S::HireWoodCutter);
    EXPECT_EQ(tutorial->ScreenArrowButton(), nullptr);  // no such button: nothing shown
    EXPECT_EQ(tutorial->tutorUIArrow->transform().localScale().x, 0.0f);

    engine::Object& close =
        world->CreateObject("CloseButton", &world->CreateObject("Panel").transform());
    close.AddComponent<engine::RectTransform>();
    close.AddComponent<engine::Button>();
    // Only the parent is switched off, so the button must be judged by whether its panel is open
    // and not by its own flag.
    close.transform().parent()->object().SetActive(false);
    // The failed search above is not repeated at once; 40 frames of 0.02 make 0.8 seconds, enough
    // for the next one to be due.
    for (int i = 0; i < 40; ++i) world->Frame(0.02);  // past the pause between searches
    tutorial->OnUpdate();
    EXPECT_EQ(tutorial->ScreenArrowButton(), nullptr);  // found, but its panel is closed
    close.transform().parent()->object().SetActive(true);
    // No frames pass this time: the button was already found, so opening its panel is enough to
    // show the arrow at the next step.
    tutorial->OnUpdate();
    EXPECT_EQ(tutorial->ScreenArrowButton(), &close);
}

TEST_F(TutorialTest, AHousePriceNotKnownYetLeavesTheArrowAsItWas) {
    // Without a config the farmer house has no price to compare with, so even 100 coins must not
    // send the player there.
    player->Configs.clear();
    Set(100, 0);
    Guide(S::SellWheatForFarmer);
    EXPECT_EQ(tutorial->WorldArrowTarget(), nullptr);
    // A price that is not there yet counts as an ordinary state, so the step must not write to the
    // log, which SetUp emptied.
    EXPECT_TRUE(engine::Log::Entries().empty());
}

}  // namespace tutorial_test

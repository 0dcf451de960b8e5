/*
 * Builds the whole stage in memory and leaves starting the systems to each test. SetUp creates the
 * screen, the player, the houses and the templates; a test may then edit the save in player before
 * it calls Start, which creates the systems, hands them those objects and runs their OnInit calls.
 * From then on a test drives the game through signals (Building, Hire) and button clicks, and
 * reads the outcome from the shared player and game data, the screen and its labels. The raw
 * pointers kept as members point into the world, so setting up again replaces them.
 */
#pragma once
// A world with the game screen's building panels built in code, the player, three houses
// (farmer, carrier, main) with their spawn points, small worker templates and the systems
// of houses and hiring initialised in the game's order: the inventory, the worker-house
// upgrades, the main house, then hiring.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../economy/economy_fixture.h"
#include "engine/core/asset.h"
#include "engine/render/text.h"
#include "engine/ui/button.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/buildings/building_upgrade_system.h"
#include "game/buildings/hire_button_component.h"
#include "game/buildings/main_house_upgrade_system.h"
#include "game/buildings/worker_icon_component.h"
#include "game/buildings/workers_hiring_system.h"
#include "game/characters/character_component.h"
#include "game/characters/fsm_component.h"
#include "game/characters/states/idle_state.h"
#include "game/economy/inventory_loading_system.h"
#include "game/economy/resource_system.h"
#include "game/framework/ui_manager.h"
#include "game/model/building_component.h"
#include "game/screens/game_screen.h"

namespace houses_test {

// Squad figures count the player too: game->Workers[0] is the hero, so a SquadCapacity of 2 leaves
// one place for a worker, while the group label and HiredWorkers leave him out.
class HousesTest : public economy_test::EconomyTest {
protected:
    // The economy fixture sets itself up first, since the builders below work on its world, player
    // and game. The systems are not started here, so a test can still change the save that their
    // OnInit reads.
    void SetUp() override {
        EconomyTest::SetUp();
        BuildScreen();
        BuildPlayer();
        // Tests index house by these slots. There is no soldier house, which shows what becomes of
        // a soldier's button and roster entry in a level without one.
        house[0] = &House("FarmerHouse", BuildingType::FarmerHouse, {20, 0, 0});
        house[1] = &House("CarrierHouse", BuildingType::CarrierHouse, {-20, 0, 0});
        house[2] = &House("MainHouse", BuildingType::MainHouse, {0, 0, 20});
        // The capacities 5 and 15 differ, so the total tells who was hired: 10 for the player
        // alone, 15 with a farmer, 30 with a farmer and a carrier.
        farmerTemplate = &WorkerTemplate("FarmerTemplate", CharacterType::Farmer, 5);
        carrierTemplate = &WorkerTemplate("CarrierTemplate", CharacterType::Carrier, 15);
    }

    // Initialises the systems as the game state does, with the save as the test left it.
    void Start(std::int32_t coins = 0) {
        // For each system the fields are filled first, then one frame runs, then OnInit is called.
        inventory = &System<ResourceSystem>("ResourceSystem");
        inventory->loadingInventory = {Record(ResourceType::Coin, coins),
                                       Record(ResourceType::Wheat, 0)};
        loader = &System<InventoryLoadingSystem>("InventoryLoadingSystem");
        upgrades = &System<BuildingUpgradeSystem>("BuildingUpgradeSystem");
        // The first upgrade costs 10 or 20 coins, and the top levels are 10 and 3. The main house
        // has no entry, because its price follows the squad capacity and not a level.
        upgrades->Configs = {
            Config("FARMER HOUSE", BuildingType::FarmerHouse, CharacterType::Farmer, 10, 10),
            Config("CARRIER HOUSE", BuildingType::CarrierHouse, CharacterType::Carrier, 20, 3)};
        upgrades->Panel = *upgradePanel;
        mainHouse = &System<MainHouseUpgradeSystem>("MainHouseUpgradeSystem");
        mainHouse->GroupCapacityText = *groupText;
        mainHouse->UpgradeButton = *mainUpgrade;
        hiring = &System<WorkersHiringSystem>("WorkersHiringSystem");
        // There is a template for a farmer and a carrier, none for a soldier.
        hiring->workers = {farmerTemplate, carrierTemplate};
        hiring->workerIcon = *iconTemplate;
        Frames(1);  // the systems take the screen
        inventory->OnInit();
        // SetCoins changes an entry that exists and adds none, so it has to follow the inventory's
        // OnInit. With 0 the call is skipped and the coins stay as that OnInit left them.
        if (coins != 0) SetCoins(coins);
        loader->OnInit();
        upgrades->OnInit();
        mainHouse->OnInit();
        // Last, because it places the saved roster and the number of workers allowed depends on
        // the house levels; by now the upgrade system has given each configured house its entry.
        hiring->OnInit();
    }

    // Writes the count straight into the player's data and sends no signal, so a panel that is
    // already open is not refreshed by it. Without a coin entry it does nothing.
    void SetCoins(std::int32_t coins) {
        for (ResourceData& r : player->ResourceInventory)
            if (r.Type == ResourceType::Coin) r.Count = coins;
    }
    std::int32_t Coins() const { return CountOf(ResourceType::Coin); }
    // Gives -1 for a house without an entry, which keeps that apart from an entry at level 0.
    std::int32_t LevelOf(BuildingType type) const {
        for (const auto& entry : player->UpgradeData)
            if (entry.Type == type) return entry.UpgradeLevel;
        return -1;
    }
    // Overwrites the entry or appends one, so a type is not listed twice. Unlike an upgrade
    // through the button it takes no coins and hires nobody. The level is also the number of
    // workers of that kind the house allows, so tests raise it before they call Hire.
    void SetLevel(BuildingType type, std::int32_t level) {
        for (auto& entry : player->UpgradeData)
            if (entry.Type == type) {
                entry.UpgradeLevel = level;
                return;
            }
        player->UpgradeData.push_back({type, level});
    }
    // Counts by kind and passes over empty references, so the player is not in the number for
    // farmers or carriers.
    int CountInSquad(CharacterType type) const {
        int n = 0;
        for (const auto& m : game->Workers)
            if (m && m->Type == type) ++n;
        return n;
    }
    // Sends the signal for walking into a building (true) or out of it (false). Both the
    // worker-house and the main-house systems listen to it, so each has to sort out the types that
    // concern it.
    static void Building(bool entered, BuildingType type) {
        engine::Signals::Get<OnBuildingCollide>().Dispatch(entered, type);
    }
    // With add true this is a hire asked for now; with false it is the replay of a saved roster,
    // about which the screen says nothing.
    static void Hire(CharacterType type, BuildingType house, bool add = true) {
        engine::Signals::Get<OnHiringButtonClick>().Dispatch(type, house, add);
    }
    // The name must be that of a label BuildScreen puts directly under the upgrade panel, since
    // Child gives null for an unknown name and the result is dereferenced here.
    std::string PanelText(const char* name) const {
        return Child<engine::Text>(*upgradePanel, name)->text;
    }

    // The world owns the objects behind these pointers; SetUp and its builders fill them.
    engine::Object* upgradePanel = nullptr;
    engine::Button* restartButton = nullptr;
    engine::Object* skipPanel = nullptr;
    engine::Button* skipButton = nullptr;
    engine::Button* keepPlayingButton = nullptr;
    engine::Object* housePanel = nullptr;
    engine::Button* upgradeButton = nullptr;
    engine::Button* exitButton = nullptr;
    engine::Image* progressBar = nullptr;
    HireButtonComponent* hireFarmer = nullptr;
    HireButtonComponent* hireCarrier = nullptr;
    HireButtonComponent* hireSoldier = nullptr;
    engine::Text* groupText = nullptr;
    engine::Button* mainUpgrade = nullptr;
    engine::RectTransform* holder = nullptr;
    WorkerIconComponent* iconTemplate = nullptr;
    GameScreen* screen = nullptr;
    PlayerComponent* hero = nullptr;
    BuildingComponent* house[3] = {};
    WorkerComponent* farmerTemplate = nullptr;
    WorkerComponent* carrierTemplate = nullptr;
    // One idle state object serves the player and both templates.
    std::shared_ptr<IdleState> idle = std::make_shared<IdleState>();
    // Two separate sprites without content: tests compare the pointers to see which of them a
    // button carries.
    std::shared_ptr<engine::Sprite> enable = std::make_shared<engine::Sprite>();
    std::shared_ptr<engine::Sprite> disable = std::make_shared<engine::Sprite>();

    // Null until Start has run.
    ResourceSystem* inventory = nullptr;
    InventoryLoadingSystem* loader = nullptr;
    BuildingUpgradeSystem* upgrades = nullptr;
    MainHouseUpgradeSystem* mainHouse = nullptr;
    WorkersHiringSystem* hiring = nullptr;

private:
    // The first direct child of that name decides; deeper descendants are not searched.
    template <class T>
    static T* Child(engine::Object& parent, const char* name) {
        for (engine::Transform* t : parent.transform().children())
            if (t->object().name() == name) return t->object().GetComponent<T>();
        return nullptr;
    }
    engine::Object& Ui(const std::string& name, engine::Object& parent) {
        engine::Object& o = world->CreateObject(name, &parent.transform());
        o.AddComponent<engine::RectTransform>();
        return o;
    }
    engine::Text& Label(const std::string& name, engine::Object& parent) {
        return Ui(name, parent).AddComponent<engine::Text>();
    }
    // Type and house are the pair a hire signal carries. The label shows hired out of allowed,
    // such as "1/2" for one farmer at a level 2 house.
    HireButtonComponent& HireButton(const std::string& name, CharacterType type,
                                    BuildingType house) {
        engine::Object& o = Ui(name, *housePanel);
        auto& hire = o.AddComponent<HireButtonComponent>();
        hire.Type = type;
        hire.BType = house;
        hire.button = o.AddComponent<engine::Button>();
        hire.text = Label("Count", o);
        return hire;
    }
    // The upgrade system is handed only the panel object, so it has to reach the labels, the
    // buttons and the bar through it. The child names are therefore part of the contract, for
    // PanelText as well.
    void BuildScreen() {
        engine::Object& screenObject = world->CreateObject("GameScreen");
        screenObject.AddComponent<engine::RectTransform>();
        engine::Object& root = Ui("Panel", screenObject);
        housePanel = &Ui("HousePanel", root);
        // Closed before its children are made, so the hire buttons sleep until the main house has
        // been entered and a frame has run; tests call Frames(1) before they click one.
        housePanel->SetActive(false);
        hireFarmer =
            &HireButton("HireFarmerButton", CharacterType::Farmer, BuildingType::FarmerHouse);
        hireCarrier =
            &HireButton("HireCarrierButton", CharacterType::Carrier, BuildingType::CarrierHouse);
        hireSoldier =
            &HireButton("HireSoldierButton", CharacterType::Soldier, BuildingType::SoldierHouse);
        groupText = &Label("GroupText", *housePanel);
        engine::Object& buy = Ui("MainUpgradeButton", *housePanel);
        buy.AddComponent<engine::Image>();
        mainUpgrade = &buy.AddComponent<engine::Button>();
        Label("Price", buy);

        engine::Object& holderObject = Ui("WorkerButtonHolder", root);
        holder = holderObject.GetComponent<engine::RectTransform>();
        // The width fits three columns exactly: 3 x 130 + 2 x 8 = 406. Counting 158 for a row,
        // three rows take 474 and fit into 532, while a fourth takes 632 and makes the holder
        // grow.
        holder->sizeDelta = {406, 532};
        auto& grid = holderObject.AddComponent<engine::GridLayoutGroup>();
        grid.cellSize = {130, 150};
        grid.spacing = {8, 8};
        grid.constraintCount = 3;

        upgradePanel = &Ui("UpgradePanel", root);
        Label("BuildingName", *upgradePanel);
        exitButton = &Ui("ExitButton", *upgradePanel).AddComponent<engine::Button>();
        engine::Object& up = Ui("UpgradeWorkerHouseButton", *upgradePanel);
        up.AddComponent<engine::Image>();
        upgradeButton = &up.AddComponent<engine::Button>();
        for (const char* name : {"CostText", "LevelText", "ProgressText"})
            Label(name, *upgradePanel);
        progressBar = &Ui("ProgressBar", *upgradePanel).AddComponent<engine::Image>();
        Ui("CharacterPic", *upgradePanel).AddComponent<engine::Image>();

        // The pattern for the roster's icons stands outside the screen's tree; the icons of hired
        // workers go under the holder, whose children a test counts.
        engine::Object& icon = world->CreateObject("WorkerIcon");
        icon.AddComponent<engine::RectTransform>();
        iconTemplate = &icon.AddComponent<WorkerIconComponent>();
        iconTemplate->Button = icon.AddComponent<engine::Button>();
        iconTemplate->Image = icon.AddComponent<engine::Image>();
        iconTemplate->Text = Label("Name", icon);

        screen = &screenObject.AddComponent<GameScreen>();
        screen->type = Tessam::EGamestate::Game;
        screen->HousePanel = *housePanel;
        screen->WorkerButtonHolder = holder;
        screen->EnableSprite = enable;
        screen->DisableSprite = disable;
        restartButton = &Ui("RestartButton", root).AddComponent<engine::Button>();
        skipPanel = &Ui("SkipPanel", root);
        skipPanel->SetActive(false);
        skipButton = &Ui("SkipButton", *skipPanel).AddComponent<engine::Button>();
        keepPlayingButton = &Ui("KeepPlayingButton", *skipPanel).AddComponent<engine::Button>();
        screen->RestartButton = restartButton;
        screen->SkipPanel = *skipPanel;
        screen->SkipButton = skipButton;
        screen->KeepPlayingButton = keepPlayingButton;
        engine::Object& message = Ui("Message", root);
        message.SetActive(false);
        screen->MessagePanel = message;
        screen->MessageTitle = Label("Title", message);
        screen->MessageDetail = Label("Detail", message);
        world->CreateObject("UI").AddComponent<Tessam::UIManager>();
    }
    // Type, health and capacity are set before InitCharacter, and the states and the initial state
    // before machine.Init. The hero is pushed while Workers is still without hired workers, so he
    // holds index 0 and they follow from index 1.
    void BuildPlayer() {
        engine::Object& o = world->CreateObject("Player");
        o.SetTag("Player");
        hero = &o.AddComponent<PlayerComponent>();
        hero->Type = CharacterType::Player;
        // A hit takes one point, so ten hits defeat the player.
        hero->Health = 10;
        hero->InventoryCapacity = 10;
        auto& machine = o.AddComponent<PlayerFSMComponent>();
        machine.states = {idle};
        machine.initialState = StateType::Idle;
        hero->InitCharacter(player);
        machine.Init(game);
        game->Player = hero;
        game->Workers.push_back(engine::Ref<CharacterComponent>(hero));
    }
    // The entry in game->Buildings is what makes the level have this house. The spawn point is a
    // child 4 units towards negative z: the main house at (0, 0, 20) has it at (0, 0, 16).
    BuildingComponent& House(const std::string& name, BuildingType type, glm::vec3 at) {
        engine::Object& o = world->CreateObject(name);
        o.transform().SetPosition(at);
        auto& building = o.AddComponent<BuildingComponent>();
        building.type = type;
        engine::Object& spawn = world->CreateObject("SpawnPoint", &o.transform());
        spawn.transform().SetLocalPosition({0, 0, -4});
        building.spawnPoint = spawn;
        game->Buildings[type] = building;
        return building;
    }
    // A template stays out of game->Workers and is parked at y = -100, away from the houses at y =
    // 0. Its machine gets its states but no Init call here, unlike the player's.
    WorkerComponent& WorkerTemplate(const std::string& name, CharacterType type,
                                    std::int32_t capacity) {
        engine::Object& o = world->CreateObject(name);
        o.transform().SetPosition({0, -100, 0});
        auto& worker = o.AddComponent<WorkerComponent>();
        worker.Type = type;
        // Five hits kill a worker, the count the tests' loops use.
        worker.Health = 5;
        worker.InventoryCapacity = capacity;
        auto& machine = o.AddComponent<WorkerFSMComponent>();
        machine.states = {idle};
        machine.initialState = StateType::Idle;
        return worker;
    }
    // The cost is the price at level 0, and every level multiplies it by 1.5. The top is the last
    // level that can be reached: with 3, an upgrade works from levels 0, 1 and 2.
    static BuildingConfig Config(std::string name, BuildingType b, CharacterType c,
                                 std::int32_t cost, std::int32_t top) {
        BuildingConfig config;
        config.name = std::move(name);
        config.buildingType = b;
        config.characterType = c;
        config.StartCost = cost;
        config.MaxLevel = top;
        config.CharacterPic = std::make_shared<engine::Sprite>();
        return config;
    }
};

}  // namespace houses_test

// The shared inventory: the starting merge, the capacity, the bars and the saves.

#include <gtest/gtest.h>

#include "economy_fixture.h"
#include "engine/render/text.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/characters/character_component.h"
#include "game/characters/tool_component.h"
#include "game/economy/inventory_loading_system.h"
#include "game/economy/resource_bar_component.h"
#include "game/economy/resource_system.h"
#include "game/economy/resource_ui_panel_drawer.h"
#include "game/framework/ui_manager.h"
#include "game/screens/game_screen.h"

namespace inventory_test {

using economy_test::EconomyTest;
using economy_test::Listener;

// The game screen's inventory widgets, a bar template and the three inventory systems in
// their required order.
class Inventory : public EconomyTest {
protected:
    // Builds everything the inventory needs, with one squad member for each entry in capacities.
    // Widgets, bar template and members come before the systems, because the frame and the OnInit
    // calls work on them. The starting list is taken by value, so a test can still compare the
    // result with its own copy.
    void Build(std::vector<ResourceData> starting, std::vector<std::int32_t> capacities = {10}) {
        engine::Object& canvas = world->CreateObject("Canvas");
        canvas.AddComponent<engine::Canvas>();
        canvas.AddComponent<engine::RectTransform>();
        engine::Object& screenObject = world->CreateObject("GameScreen", &canvas.transform());
        screenObject.AddComponent<engine::RectTransform>();
        engine::Object& panel = world->CreateObject("Panel", &screenObject.transform());
        panel.AddComponent<engine::RectTransform>();
        screen = &screenObject.AddComponent<GameScreen>();
        screen->type = Tessam::EGamestate::Game;
        screen->ResourcePanel = world->CreateObject("Resources", &panel.transform());
        screen->InventoryFullImage = world->CreateObject("Full", &panel.transform());
        engine::Object& label = world->CreateObject("Capacity", &panel.transform());
        screen->InvetoryCapacityText = label.AddComponent<engine::Text>();
        engine::Object& bar = world->CreateObject("CapacityBar", &panel.transform());
        bar.AddComponent<engine::RectTransform>();
        screen->InvetoryCapacityBar = bar.AddComponent<engine::Image>();
        world->CreateObject("UI").AddComponent<Tessam::UIManager>();

        // The template stands outside the canvas. The drawer makes each kind's bar from it, and
        // the icon child's name is checked later on the finished bars.
        barTemplate = &world->CreateObject("BarTemplate");
        barTemplate->AddComponent<engine::RectTransform>();
        barTemplate->AddComponent<ResourceBarComponent>();
        engine::Object& count = world->CreateObject("Count", &barTemplate->transform());
        count.AddComponent<engine::RectTransform>();
        count.AddComponent<engine::Text>();
        engine::Object& icon = world->CreateObject("IconImage", &barTemplate->transform());
        icon.AddComponent<engine::RectTransform>();
        icon.AddComponent<engine::Image>();

        for (std::int32_t capacity : capacities) {
            auto& c = world->CreateObject("Member").AddComponent<PlayerComponent>();
            c.InventoryCapacity = capacity;
            game->Workers.push_back(c);
        }
        resources = &System<ResourceSystem>("ResourceSystem");
        // The list has to be in place before OnInit, which merges it with whatever
        // player->ResourceInventory already holds as the save.
        resources->loadingInventory = std::move(starting);
        drawer = &System<ResourceUIPanelDrawer>("Drawer");
        drawer->resourceBarPrefab = *barTemplate;
        loader = &System<InventoryLoadingSystem>("Loader");
        Frames(1);  // the systems take the screen
        resources->OnInit();
        drawer->OnInit();
        loader->OnInit();
    }
    // Tests rely on this order: index 1 is stone and index 4 is tomato, and the expected counts of
    // the merge test are listed the same way.
    static std::vector<ResourceData> Starting() {
        return {
            Record(ResourceType::Coin, 0, 0, "Coins"), Record(ResourceType::Stone, 0, 4, "Stone"),
            Record(ResourceType::Wood, 0, 3, "Wood"), Record(ResourceType::Wheat, 0, 2, "Wheat"),
            Record(ResourceType::Tomato, 0, 3, "Tomato")};
    }
    ResourceBarComponent& Bar(ResourceType type) { return *game->resourceBars.at(type); }
    std::string Label() const { return screen->InvetoryCapacityText->text; }
    bool FullShown() const { return screen->InventoryFullImage->activeSelf(); }
    // Sends one signal per unit, as harvesting does, so each unit is checked, refreshed and saved
    // separately. With n = 0 nothing is sent, which lets table rows leave a kind out.
    void Add(ResourceType type, int n = 1) {
        for (int i = 0; i < n; ++i) engine::Signals::Get<AddResourceSignal>().Dispatch(type);
    }

    GameScreen* screen = nullptr;
    engine::Object* barTemplate = nullptr;
    ResourceSystem* resources = nullptr;
    ResourceUIPanelDrawer* drawer = nullptr;
    InventoryLoadingSystem* loader = nullptr;
};

// The starting list decides which kinds exist, their order, names and sell prices; the save
// supplies only the counts. A save of {Stone 500, Coin 3} therefore becomes {3, 500, 0, 0, 0}:
// matching by position would have turned 500 stones into 500 coins.
TEST_F(Inventory, TheStartingListMergesWithTheSaveByKindKeepingSavedCounts) {
    struct Case {
        const char* what;
        std::vector<ResourceData> saved;
        std::vector<std::int32_t> counts;  // expected, in the starting list's order
    };
    const Case cases[] = {
        {"a new game", {}, {0, 0, 0, 0, 0}},
        {"a full save",
         {Record(ResourceType::Coin, 39), Record(ResourceType::Stone, 2),
          Record(ResourceType::Wood, 1), Record(ResourceType::Wheat, 5),
          Record(ResourceType::Tomato, 3)},
         {39, 2, 1, 5, 3}},
        {"an older save with two records",
         {Record(ResourceType::Coin, 12), Record(ResourceType::Stone, 4)},
         {12, 4, 0, 0, 0}},
        // Each count stays with its own kind, whatever its place.
        {"a save in another order",
         {Record(ResourceType::Stone, 500), Record(ResourceType::Coin, 3)},
         {3, 500, 0, 0, 0}},
        {"a save without its coin record",
         {Record(ResourceType::Stone, 500), Record(ResourceType::Wood, 2)},
         {0, 500, 2, 0, 0}},
        {"a save lacking a kind in the middle",
         {Record(ResourceType::Coin, 8), Record(ResourceType::Wood, 6),
          Record(ResourceType::Wheat, 1)},
         {8, 0, 6, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        player->ResourceInventory = c.saved;
        // InitInventory is called directly, without Build, so the merge is tested with no screen,
        // bars or squad involved.
        ResourceSystem& system = System<ResourceSystem>();
        system.loadingInventory = Starting();
        system.InitInventory();
        const auto& inventory = player->ResourceInventory;
        // Stops here on a wrong size, since the loop below indexes the five expected counts by the
        // same i.
        ASSERT_EQ(inventory.size(), 5u);
        for (std::size_t i = 0; i < inventory.size(); ++i) {
            EXPECT_EQ(inventory[i].Count, c.counts[i]) << i;
            EXPECT_EQ(inventory[i].Type, system.loadingInventory[i].Type) << i;
            // The saved records above carry no name or price of their own, so a match here shows
            // that both came from the starting list.
            EXPECT_EQ(inventory[i].Name, system.loadingInventory[i].Name) << i;
            EXPECT_EQ(inventory[i].SellPrice, system.loadingInventory[i].SellPrice) << i;
        }
    }
}

TEST_F(Inventory, ANewGameMakesTheBarsInOrderAndShowsOnlyKindsHeld) {
    auto starting = Starting();
    starting[1].Count = 3;  // some stone to begin with
    Build(starting);
    // Bars are made for all five kinds, held or not. A kind not yet held has its bar switched off
    // rather than missing, so hidden bars count here too.
    ASSERT_EQ(screen->ResourcePanel->transform().childCount(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        auto* bar = screen->ResourcePanel->transform()
                        .GetChild(i)
                        ->object()
                        .GetComponent<ResourceBarComponent>();
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->Type(), starting[i].Type);
        EXPECT_EQ(bar->Icon()->object().name(), "IconImage");
    }
    ASSERT_EQ(player->ResourcesOpened.size(), 5u);
    // ResourcesOpened is indexed by the numeric value of the kind, not by its place in the
    // starting list.
    EXPECT_TRUE(player->ResourcesOpened[static_cast<int>(ResourceType::Stone)]);
    EXPECT_FALSE(player->ResourcesOpened[static_cast<int>(ResourceType::Wheat)]);
    EXPECT_TRUE(Bar(ResourceType::Stone).object().activeSelf());
    EXPECT_EQ(Bar(ResourceType::Stone).CountText()->text, "3");
    EXPECT_FALSE(Bar(ResourceType::Wheat).object().activeSelf());
    EXPECT_FALSE(Bar(ResourceType::Coin).object().activeSelf());
    // Starting units are not counted as carried.
    EXPECT_EQ(Label(), "0/10");
}

TEST_F(Inventory, TheCapacityLabelBarAndFullIndicatorFollowTheLoad) {
    struct Case {
        const char* what;
        int wheat, wood, coins;        // harvested one by one
        // Sets the carried count directly, for a load that harvesting could not reach because
        // units above the capacity are refused.
        std::int32_t carriedOverride;  // < 0: as harvested
        const char* label;
        bool full;
        float fill;
    };
    const Case cases[] = {
        {"nine of ten", 9, 0, 0, -1, "9/10", false, 0.9f},
        {"six wheat and four wood fill it", 6, 4, 0, -1, "10/10", true, 1.0f},
        {"twelve carried after a worker left", 0, 0, 0, 12, "10/10", true, 1.0f},
        {"coins never count", 0, 0, 1000, -1, "0/10", false, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs a completely new game. The old world is destroyed before the next is
        // made, and the signals are cleared so that only the systems of the coming Build answer.
        world.reset();
        world = std::make_unique<engine::World>();
        world->MakeCurrent();
        engine::Signals::Clear();
        Tessam::ResetProcessStateForTests();
        player = std::make_shared<Tessam::PlayerData>();
        // Build appends to game->Workers, so with the old data the previous case's member would
        // still be in the squad and the capacity could no longer be the expected 10.
        game = std::make_shared<Tessam::GameData>();
        Build(Starting());
        Add(ResourceType::Wheat, c.wheat);
        Add(ResourceType::Wood, c.wood);
        Add(ResourceType::Coin, c.coins);
        if (c.carriedOverride >= 0) {
            player->CurrentResourceCount = c.carriedOverride;
            // Writing the count alone changes nothing on screen; the label, bar and full indicator
            // are brought up to date by this signal. A load of 12 is then shown as 10/10, and the
            // bar stops at 1.
            engine::Signals::Get<UpdateInventory>().Dispatch();
        }
        EXPECT_EQ(Label(), c.label);
        EXPECT_EQ(FullShown(), c.full);
        EXPECT_NEAR(screen->InvetoryCapacityBar->fillAmount(), c.fill, 1e-6f);
        EXPECT_EQ(CountOf(ResourceType::Coin), c.coins);
    }
}

// The capacity check comes before the question of kind. Coins take up no room, yet a coin is
// refused as well while the load is full.
TEST_F(Inventory, AFullLoadRefusesEveryKindCoinsIncluded) {
    Build(Starting());
    Add(ResourceType::Wheat, 6);
    Add(ResourceType::Wood, 4);
    // Created after the ten accepted units, so it counts only the two refused ones.
    Listener<UpdateInventory> updates;
    Add(ResourceType::Wheat);
    Add(ResourceType::Coin);
    EXPECT_EQ(CountOf(ResourceType::Wheat), 6);
    EXPECT_EQ(CountOf(ResourceType::Coin), 0);
    EXPECT_EQ(player->CurrentResourceCount, 10);
    EXPECT_EQ(updates.count(), 2u);  // refreshed all the same
    // A worker joining raises the capacity at the next refresh (a hire dispatches one).
    auto& carrier = world->CreateObject("Carrier").AddComponent<PlayerComponent>();
    carrier.InventoryCapacity = 15;
    game->Workers.push_back(carrier);
    Add(ResourceType::Wheat);
    EXPECT_EQ(CountOf(ResourceType::Wheat), 6);  // checked against the capacity of before
    // The refused unit before this one still caused a refresh, which raised the capacity to 10 +
    // 15 = 25. Now 10 carried is below the limit, so this one is accepted and the label reads
    // 11/25.
    Add(ResourceType::Wheat);
    EXPECT_EQ(CountOf(ResourceType::Wheat), 7);
    EXPECT_EQ(player->AllInventoryCapacity, 25);
    EXPECT_EQ(Label(), "11/25");
}

// Whether a bar is shown depends on the kind having been held at some time, not on its present
// count, so a bar that has appeared stays when the count returns to 0.
TEST_F(Inventory, AKindOnceHeldKeepsItsBarAtZeroAndNegativeCountsReadZero) {
    Build(Starting());
    Add(ResourceType::Tomato, 2);
    EXPECT_TRUE(Bar(ResourceType::Tomato).object().activeSelf());
    engine::Signals::Get<SubstractResource>().Dispatch(ResourceType::Tomato);
    engine::Signals::Get<SubstractResource>().Dispatch(ResourceType::Tomato);
    EXPECT_EQ(Bar(ResourceType::Tomato).CountText()->text, "0");
    EXPECT_TRUE(Bar(ResourceType::Tomato).object().activeSelf());
    EXPECT_EQ(player->CurrentResourceCount, 0);

    engine::Signals::Get<SubstractResource>().Dispatch(ResourceType::Coin);
    // The record itself does go to -1. Only the text on the bar is held at 0, so code reading the
    // count must expect negative values.
    EXPECT_EQ(CountOf(ResourceType::Coin), -1);
    EXPECT_EQ(Bar(ResourceType::Coin).CountText()->text, "0");
    EXPECT_EQ(player->CurrentResourceCount, 0);  // coins are not carried
}

TEST_F(Inventory, EveryChangeIsSaved) {
    Build(Starting());
    // Taken after Build, so saves made while setting up are not counted.
    const int before = saves;
    Add(ResourceType::Wheat);
    EXPECT_GT(saves, before);
    const int afterAdd = saves;
    // One unit is already carried and the capacity is 10, so nine of these fit and eleven are
    // refused.
    Add(ResourceType::Wheat, 20);  // most refused: still saved each time
    // At least one save per signal is required; more than one is allowed.
    EXPECT_GE(saves - afterAdd, 20);
}

TEST_F(Inventory, TwoRecordsOfOneKindAreRefused) {
    auto starting = Starting();
    // The tomato entry becomes a second wheat entry. The merge matches records by kind, so two
    // records of one kind would leave it unclear which count belongs where.
    starting[4].Type = ResourceType::Wheat;
    player->ResourceInventory = starting;
    // The exception leaves Build halfway, with later OnInit calls not made, so nothing built here
    // may be used after this line.
    EXPECT_THROW(Build(starting), std::logic_error);
}

}  // namespace inventory_test

// Paying coins into locked ground tiles.

#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "economy_fixture.h"
#include "engine/navigation/nav_mesh_obstacle.h"
#include "engine/physics/collider.h"
#include "engine/render/text.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "game/characters/character_component.h"
#include "game/characters/tool_component.h"
#include "game/economy/ground_opener_system.h"
#include "game/economy/inventory_loading_system.h"
#include "game/economy/node_component.h"
#include "game/economy/resource_system.h"
#include "game/framework/ui_manager.h"
#include "game/screens/game_screen.h"

namespace ground_test {

using economy_test::EconomyTest;
using economy_test::Listener;

// Each test assembles tiles with Tile, starts them with PreStart, and then plays the physics
// itself: Enter and Leave call the node's trigger methods directly, so a contact begins and ends
// exactly where the test says. Payment then advances with Frames, and the results are read from
// three places that must agree: the node's Price, the player's coin record and the stored prices
// in player->NodeInt. A tile's place in game->Nodes is also its place in NodeInt.
class Ground : public EconomyTest {
protected:
    // The order matters. The base class goes first because world, game and player are used right
    // after it. The screen, the UI manager and both characters exist before the systems, one frame
    // runs, and only then are the OnInit calls made, inventory first.
    void SetUp() override {
        EconomyTest::SetUp();
        engine::Object& screenObject = world->CreateObject("GameScreen");
        world->CreateObject("Panel", &screenObject.transform());
        screenObject.AddComponent<GameScreen>().type = Tessam::EGamestate::Game;
        world->CreateObject("UI").AddComponent<Tessam::UIManager>();

        engine::Object& hero = world->CreateObject("Player");
        hero.AddComponent<PlayerComponent>().InventoryCapacity = 10;
        heroBody = &hero.AddComponent<engine::BoxCollider>();
        game->Workers.push_back(*hero.GetComponent<PlayerComponent>());
        // A hired worker of the squad, a character like the player, carrying coins of its own.
        engine::Object& worker = world->CreateObject("Worker");
        worker.AddComponent<WorkerComponent>().InventoryCapacity = 10;
        workerBody = &worker.AddComponent<engine::BoxCollider>();
        game->Workers.push_back(*worker.GetComponent<WorkerComponent>());

        inventory = &System<ResourceSystem>("ResourceSystem");
        // Coins must stay the first record: SetCoins and Coins read index 0 without looking at the
        // type.
        inventory->loadingInventory = {Record(ResourceType::Coin, 0),
                                       Record(ResourceType::Stone, 0)};
        loader = &System<InventoryLoadingSystem>("Loader");
        opener = &System<GroundOpenerSystem>("GroundOpener");
        Frames(1);
        inventory->OnInit();
        loader->OnInit();
        opener->OnInit();
    }
    // Builds a locked tile and registers it last, so both its name and its position use the count
    // of tiles before it. The first tile stands at z = 40, the second at 60, and so on.
    NodeComponent& Tile(std::int32_t price) {
        engine::Object& o = world->CreateObject("Tile" + std::to_string(game->Nodes.size()));
        o.transform().SetPosition({0, 0, 40.0f + 20.0f * static_cast<float>(game->Nodes.size())});
        o.SetTag("NewGround");
        // The object stays inactive while it is put together and is switched on only when price,
        // ground, border and label are all in place.
        o.SetActive(false);
        o.AddComponent<engine::BoxCollider>().isTrigger = true;
        o.AddComponent<engine::NavMeshObstacle>();
        auto& node = o.AddComponent<NodeComponent>();
        node.Price = price;
        node.Ground = world->CreateObject("Ground", &o.transform());
        // This has to come before the activation. Once the tile is active its ground reads scale
        // 0, and this authored size is the one it must grow back to.
        node.Ground->transform().SetLocalScale(kGroundScale);  // as the tile template has it
        node.border = world->CreateObject("Border", &o.transform());
        world->CreateObject("Label", &o.transform()).AddComponent<engine::Text>();
        o.SetActive(true);
        game->Nodes.push_back(node);
        return node;
    }
    void SetCoins(std::int32_t coins) { player->ResourceInventory[0].Count = coins; }
    std::int32_t Coins() const { return player->ResourceInventory[0].Count; }
    void Enter(NodeComponent& node) { node.OnTriggerEnter(*heroBody); }
    void Leave(NodeComponent& node) { node.OnTriggerExit(*heroBody); }
    // True only when all five signs of an open tile agree. A false result therefore says that at
    // least one sign is missing, not that the tile is fully locked.
    static bool Open(const NodeComponent& node) {
        return !node.IsLocked() && node.Ground->activeSelf() && !node.border->activeSelf() &&
               !node.obstacle->enabled() && node.object().CompareTag("Untagged");
    }

    static constexpr glm::vec3 kGroundScale{8.0f, 0.2f, 8.0f};
    engine::BoxCollider* heroBody = nullptr;
    engine::BoxCollider* workerBody = nullptr;
    ResourceSystem* inventory = nullptr;
    InventoryLoadingSystem* loader = nullptr;
    GroundOpenerSystem* opener = nullptr;
};

// For the paid tile, price 3 with 10 coins: entry takes one coin at once (9 left, price 2), the
// first frame another (8, price 1), the second the last (7, price 0). The tile opens and the third
// frame takes nothing, which gives {9, 8, 7, 7}.
TEST_F(Ground, ThePlayerPaysOneCoinAtOnceThenOnePerFrame) {
    struct Case {
        const char* what;
        std::int32_t price, coins;
        int leaveAfterPayments;                 // < 0: stays
        std::vector<std::int32_t> coinsByStep;  // at entry, then after each frame
        std::int32_t priceLeft;
        bool opens;
    };
    const Case cases[] = {
        {"coins run out", 5, 3, -1, {2, 1, 0, 0}, 2, false},
        {"the tile is paid", 3, 10, -1, {9, 8, 7, 7}, 0, true},
        {"no coins", 4, 0, -1, {0, 0}, 4, false},
        {"the player steps off after two", 6, 10, 2, {9, 8, 8, 8}, 4, false},
    };
    // The cases share one world, so tiles pile up from case to case. Each case has to end its own
    // contact, or the next one would start with a payment still running.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NodeComponent& node = Tile(c.price);
        node.PreStart(-1);
        SetCoins(c.coins);
        Listener<SignalNodeGoldIn> goldIn;
        Listener<OnNewGroundOpened> opened;
        Enter(node);
        for (std::size_t step = 0; step < c.coinsByStep.size(); ++step) {
            EXPECT_EQ(Coins(), c.coinsByStep[step]) << "step " << step;
            // Step 0 is the coin taken at entry, so payment number n is visible at step n - 1.
            // With 2 the player leaves after step 1, before the next frame can take a third coin:
            // 10 coins stay at 8 and the price stops at 6 - 2 = 4.
            if (c.leaveAfterPayments >= 0 && static_cast<int>(step) + 1 == c.leaveAfterPayments)
                Leave(node);
            Frames(1);
        }
        // Extra frames past the listed steps catch a payment that goes on after it should have
        // ended.
        Frames(3);
        EXPECT_EQ(node.Price, c.priceLeft);
        EXPECT_EQ(node.PriceText()->text, std::to_string(c.priceLeft));
        EXPECT_EQ(Open(node), c.opens);
        EXPECT_EQ(opened.count(), c.opens ? 1u : 0u);
        // The signal belongs to the contact, not to the coin: one per entry, even when the player
        // has no coins to give.
        EXPECT_EQ(goldIn.count(), 1u);
        const auto index = game->Nodes.size() - 1;
        // A stored price is required only when at least one coin was paid. The size is asserted
        // first because NodeInt may be shorter than the list of tiles, and reading past its end
        // would be undefined.
        if (c.coins > 0) {
            ASSERT_GT(player->NodeInt.size(), index);
            EXPECT_EQ(player->NodeInt[index], c.priceLeft);
        }
        Leave(node);
        Frames(1);
    }
}

// Leave is not called when the collider goes, so the opener has to notice by itself during a
// frame.
TEST_F(Ground, ThePlayersColliderGoingAwayIsLeavingTheTile) {
    // Switched off (he stood on the tile's edge harvesting beside it, and a touch sends him
    // walking with it off), or his object put away: the contact is over, and nothing tells
    // the tile so but the collider itself.
    struct Case {
        const char* what;
        void (*goAway)(engine::BoxCollider&);
        void (*comeBack)(engine::BoxCollider&);
    };
    const Case cases[] = {
        {"switched off", [](engine::BoxCollider& c) { c.SetEnabled(false); },
         [](engine::BoxCollider& c) { c.SetEnabled(true); }},
        {"its object deactivated", [](engine::BoxCollider& c) { c.object().SetActive(false); },
         [](engine::BoxCollider& c) { c.object().SetActive(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NodeComponent& node = Tile(50);
        node.PreStart(-1);
        SetCoins(20);
        // The flag in the report tells entering from leaving; the last recorded call is checked
        // for false below.
        Listener<OnNewGroundCollide, NodeComponent*, bool> reports;
        Enter(node);
        Frames(2);
        // One coin at entry and one in each of two frames: 50 - 3 = 47.
        ASSERT_EQ(node.Price, 47);
        c.goAway(*heroBody);
        Frames(1);
        // The price is read one frame after the collider went, so the test allows that frame for
        // noticing it and demands a standstill only from here on.
        const std::int32_t price = node.Price;
        Frames(5);
        EXPECT_EQ(node.Price, price) << "no coin after the collider went";
        EXPECT_FALSE(opener->IsPlayerClose());
        // Exactly two reports, one for the entry and one for the collider going away. Five further
        // frames must not repeat the second.
        ASSERT_EQ(reports.count(), 2u);
        EXPECT_FALSE(std::get<1>(reports.calls.back())) << "reported as leaving";
        // Back on the tile, the engine's new enter starts a payment again.
        c.comeBack(*heroBody);
        Enter(node);
        Frames(1);
        EXPECT_LT(node.Price, price);
        Leave(node);
        Frames(1);
        // Whatever the exact number of payments, coins held plus coins paid in must still be the
        // 20 he started with.
        EXPECT_EQ(Coins() + (50 - node.Price), 20);
    }
}

// The save event is watched from inside, so each save is judged by the state at that very moment
// rather than by the state at the end.
TEST_F(Ground, EverySaveDuringAPaymentHoldsTheCoinsAndThePriceTogether) {
    // This unpaid tile takes index 0, so the paid one is stored at index 1. That shows the price
    // is written to the right place and that the gap before it is filled with -1.
    Tile(15).PreStart(-1);
    NodeComponent& node = Tile(8);
    node.PreStart(-1);
    SetCoins(5);
    std::vector<std::pair<std::int32_t, std::int32_t>> saved;  // coins, stored price
    int marker = 0;
    Tessam::Bootstrap::OnSaveEvent().Subscribe(&marker, [&] {
        // A save made before the price is stored records -1, and the sum below then becomes coins
        // + 9, which cannot equal 5. Such a save fails the test instead of being skipped.
        saved.emplace_back(Coins(), player->NodeInt.size() > 1 ? player->NodeInt[1] : -1);
    });
    Enter(node);
    // Five coins are gone after the entry and four frames; the rest of the ten cover the time
    // after the coins run out.
    Frames(10);
    // The handler refers to local variables, so it must be removed before they go out of scope.
    // The address of marker is the key that finds it again.
    Tessam::Bootstrap::OnSaveEvent().Unsubscribe(&marker);

    ASSERT_FALSE(saved.empty());
    for (auto [coins, price] : saved) {
        SCOPED_TRACE(testing::Message() << "coins " << coins << " price " << price);
        // A game killed at this save loses nothing: coins left plus coins paid in.
        EXPECT_EQ(coins + (8 - price), 5);
    }
    EXPECT_EQ(player->NodeInt[0], -1);  // the other tile keeps its authored price
    EXPECT_EQ(node.Price, 3);
}

TEST_F(Ground, OnlyThePlayerPaysAndAnOpenTileIgnoresHim) {
    NodeComponent& node = Tile(2);
    node.PreStart(-1);
    SetCoins(5);
    Listener<OnNewGroundCollide, NodeComponent*, bool> contacts;
    // The worker's collider goes through the same trigger method as the player's. It must cause
    // neither a payment nor a contact report.
    node.OnTriggerEnter(*workerBody);
    Frames(2);
    EXPECT_EQ(Coins(), 5);
    EXPECT_EQ(contacts.count(), 0u);

    Enter(node);
    Frames(3);
    EXPECT_TRUE(Open(node));
    EXPECT_EQ(Coins(), 3);
    EXPECT_EQ(node.PriceText()->text, "0");
    // The ground grows to its authored size.
    EXPECT_LT(node.Ground->transform().localScale().x, 0.5f * kGroundScale.x);
    Frames(70);
    EXPECT_NEAR(node.Ground->transform().localScale().x, kGroundScale.x, 1e-4f);
    // Its trigger is off: the physics delivers it no more contacts.
    EXPECT_FALSE(node.NodeOpener->enabled());
}

// A saved price of 0 or more replaces the authored one, and any negative value means nothing was
// saved. A result of 0 opens the tile at once and dispatches the opening signal, whether the 0
// came from the save or from the template.
TEST_F(Ground, TheStartingPriceComesFromTheSaveOrTheTemplate) {
    struct Case {
        std::int32_t authored, saved, price;
        bool opens;
    };
    const Case cases[] = {{20, -1, 20, false},
                          {20, 7, 7, false},
                          {20, 0, 0, true},
                          {20, -5, 20, false},
                          {0, -1, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.authored << " saved " << c.saved);
        NodeComponent& node = Tile(c.authored);
        // Before PreStart the ground is hidden and shrunk to nothing, even for a tile that is
        // about to open.
        EXPECT_FALSE(node.Ground->activeSelf());
        EXPECT_EQ(node.Ground->transform().localScale(), glm::vec3(0.0f));
        Listener<OnNewGroundOpened> opened;
        node.PreStart(c.saved);
        EXPECT_EQ(node.Price, c.price);
        EXPECT_EQ(node.PriceText()->text, std::to_string(c.price));
        EXPECT_EQ(Open(node), c.opens);
        EXPECT_EQ(opened.count(), c.opens ? 1u : 0u);
        EXPECT_EQ(node.object().CompareTag("NewGround"), !c.opens);
    }
}

TEST_F(Ground, AnOpenTileGrowsItsGroundToTheAuthoredSizeAndShowsNoPrice) {
    struct Case {
        const char* what;
        std::int32_t price, coins, saved;
    };
    const Case cases[] = {
        {"paid off while the player stands on it", 2, 5, -1},
        {"open from the save at the start", 20, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NodeComponent& node = Tile(c.price);
        node.PreStart(c.saved);
        // Checks the starting point: the price is visible unless the tile opened during PreStart.
        // Without this, the hidden price at the end could simply have been hidden all along.
        ASSERT_TRUE(node.PriceText()->object().activeInHierarchy() || Open(node));
        SetCoins(c.coins);
        Enter(node);
        Frames(90);  // the growth takes a second
        ASSERT_TRUE(Open(node));
        const glm::vec3 scale = node.Ground->transform().localScale();
        EXPECT_NEAR(scale.x, kGroundScale.x, 1e-4f);
        EXPECT_NEAR(scale.y, kGroundScale.y, 1e-4f);
        EXPECT_NEAR(scale.z, kGroundScale.z, 1e-4f);
        EXPECT_FALSE(node.PriceText()->object().activeInHierarchy()) << "an open tile has no price";
        Leave(node);
        Frames(1);
    }
}

// Against the seam between two tiles the player touches both triggers; only the nearer one
// takes coins, and the other takes over when the player steps off the first.
TEST_F(Ground, OneTileIsPaidAtATimeTheNearestThePlayerTouches) {
    game->Player = *heroBody->GetComponent<PlayerComponent>();
    NodeComponent& far = Tile(50);
    NodeComponent& near = Tile(50);
    far.PreStart(-1);
    near.PreStart(-1);
    // The tiles stand at z = 40 and z = 60, so the player at 55.5 is 4.5 from the near one and
    // 15.5 from the far one.
    heroBody->transform().SetPosition(near.transform().position() + glm::vec3(0, 0, -4.5f));
    SetCoins(20);
    Enter(far);
    Enter(near);
    Enter(near);  // a second report of the same contact starts no second payment
    Frames(4);
    EXPECT_EQ(far.Price, 50 - 1) << "paid until the nearer tile was touched";
    EXPECT_EQ(near.Price, 50 - 5) << "one coin at once, then one a frame";
    EXPECT_EQ(opener->PayingNode(), &near);

    Leave(near);
    Frames(2);
    EXPECT_TRUE(opener->IsPlayerClose());
    EXPECT_EQ(opener->PayingNode(), &far);
    EXPECT_EQ(near.Price, 45);
    // The far tile takes over at 49 and gets three coins across the departure and two frames, the
    // same rhythm as a fresh entry: one at once, then one a frame.
    EXPECT_EQ(far.Price, 49 - 3);
    EXPECT_EQ(Coins() + (50 - far.Price) + (50 - near.Price), 20);

    Leave(far);
    Frames(2);
    EXPECT_FALSE(opener->IsPlayerClose());
    EXPECT_EQ(opener->PayingNode(), nullptr);
    EXPECT_EQ(far.Price, 46);
}

}  // namespace ground_test

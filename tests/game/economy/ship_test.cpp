// The ship: shown once every tile is open, paid coin by coin, and the level's end.

#include <gtest/gtest.h>

#include <vector>

#include "economy_fixture.h"
#include "engine/render/text.h"
#include "game/economy/resource_system.h"
#include "game/economy/ship_system.h"
#include "game/model/amount.h"

#include "engine/render/text.h"
#include "game/screens/level_complete_moment.h"

namespace ship_test {

using economy_test::EconomyTest;
using economy_test::Listener;

// Saves after every inventory change, as the inventory's refresh does inside the dispatch.
struct SaveOnInventoryChange {
    // The subscription refers to this very object, so the fixture holds it through a unique_ptr,
    // which keeps its address fixed while signals arrive.
    SaveOnInventoryChange() {
        engine::Signals::Get<UpdateInventory>().Subscribe<&SaveOnInventoryChange::Save>(*this);
    }
    void Save() { Tessam::Bootstrap::SaveGame(); }
};

class Ship : public EconomyTest {
protected:
    void SetUp() override {
        EconomyTest::SetUp();
        engine::Object& shipObject = world->CreateObject("Ship");
        // Hidden at first, so that a test can see the system switch it on.
        shipObject.SetActive(false);
        game->Ship = shipObject;
        game->ShipText = world->CreateObject("PriceLabel").AddComponent<engine::Text>();
        inventory = &System<ResourceSystem>("ResourceSystem");
        // The order counts: Start() and Coins() reach the coins by index 1.
        inventory->loadingInventory = {Record(ResourceType::Wheat, 0),
                                       Record(ResourceType::Coin, 0)};
        ship = &System<ShipSystem>("ShipSystem");
        saver = std::make_unique<SaveOnInventoryChange>();
        // Every save must hold the coins and the price paid in step.
        Tessam::Bootstrap::OnSaveEvent().Subscribe(&conserved, [this] {
            if (tracking) {
                // What has been spent equals the fall in price. With 30 coins at price 100, the
                // save after the first coin sees 29 + (100 - 99) = 30.
                EXPECT_EQ(Coins() + (startPrice - player->ShipPrice), startCoins);
            }
        });
    }
    void TearDown() override {
        // The handler captures this fixture, so it has to be removed before the fixture is
        // destroyed.
        Tessam::Bootstrap::OnSaveEvent().Unsubscribe(&conserved);
        EconomyTest::TearDown();
    }
    // The coins are written after the inventory's OnInit, which sets up the record at index 1. The
    // price is read back after the ship's OnInit, because that replaces a saved price of zero or
    // less. Tracking goes on last, so saves made during the set-up are not compared with
    // unfinished totals.
    void Start(std::int32_t coins, std::int32_t price) {
        player->ShipPrice = price;
        inventory->OnInit();
        player->ResourceInventory[1].Count = coins;
        ship->OnInit();
        startCoins = coins;
        startPrice = player->ShipPrice;
        tracking = true;
    }
    std::int32_t Coins() const { return player->ResourceInventory[1].Count; }
    // One frame with the ship's per-frame check, as its game state runs it.
    void Frame() {
        ship->OnUpdate();
        Frames(1);
    }
    static void AtShip(bool status) { engine::Signals::Get<OnShipCollide>().Dispatch(status); }

    ResourceSystem* inventory = nullptr;
    ShipSystem* ship = nullptr;
    std::unique_ptr<SaveOnInventoryChange> saver;
    // The value is not used; the address is the key for subscribing and unsubscribing the save
    // check.
    int conserved = 0;
    bool tracking = false;
    std::int32_t startCoins = 0, startPrice = 0;
};

TEST_F(Ship, ALevelsPriceIsSetUnlessAPaymentIsUnderWay) {
    struct Case {
        std::int32_t level, saved, price;
    };
    // A saved price of 0 or -4 gives way to the level's own, while 77 is kept as a payment already
    // begun.
    for (const Case& c : {Case{0, 0, 250}, Case{1, 0, 500}, Case{3, -4, 1000}, Case{3, 77, 77}}) {
        player->Level = c.level;
        Start(0, c.saved);
        EXPECT_EQ(player->ShipPrice, c.price) << c.level << " " << c.saved;
        EXPECT_EQ(game->ShipText->text, std::to_string(c.price));
        // Each Start() runs OnInit again, so the handler is taken off to leave one subscription
        // per pass.
        engine::Signals::Get<OnShipCollide>().Unsubscribe<&ShipSystem::OpenShip>(*ship);
    }
}

// Each coin's save holds the price already lowered for it (checked at every save).
TEST_F(Ship, OneStepTakesOneCoinAndUpToThreeMoreWhileManyAreHeld) {
    struct Case {
        std::int32_t coins, price;
        std::int32_t coinsAfter, priceAfter;
    };
    const Case cases[] = {
        {30, 100, 27, 97},  // 30 -> 29 -> 28 (> 10) -> 27 (> 25); 27 > 100 fails
        {26, 100, 24, 98},  // 25 > 10 takes one more; 24 > 25 fails
        {12, 100, 10, 98},   {11, 100, 10, 99}, {1, 100, 0, 99},
        {500, 100, 496, 96}, {200, 2, 198, 0},  // the extra coins stop at a paid price
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.coins) + " coins at price " + std::to_string(c.price));
        Start(c.coins, c.price);
        const int saved = saves;
        AtShip(true);
        EXPECT_EQ(saves - saved, c.coins - c.coinsAfter + (c.priceAfter == 0 ? 1 : 0))
            << "one save a coin, and the level's end";
        EXPECT_EQ(Coins(), c.coinsAfter);
        EXPECT_EQ(player->ShipPrice, c.priceAfter);
        EXPECT_EQ(game->ShipText->text, std::to_string(c.priceAfter));
        AtShip(false);
        Frames(2);
        engine::Signals::Get<OnShipCollide>().Unsubscribe<&ShipSystem::OpenShip>(*ship);
        tracking = false;
    }
}

TEST_F(Ship, AStepAFrameUntilTheCoinsRunOutOrTheSquadLeaves) {
    Start(40, 250);
    AtShip(true);  // 40 -> 37
    EXPECT_EQ(Coins(), 37);
    Frame();  // 37 -> 34
    EXPECT_EQ(Coins(), 34);
    Frame();  // 34 -> 31
    EXPECT_EQ(Coins(), 31);
    AtShip(false);
    Frame();
    Frame();
    EXPECT_EQ(Coins(), 31) << "leaving ends the payment after its wait";
    EXPECT_EQ(player->ShipPrice, 250 - 9);

    AtShip(true);
    // From 31 coins the payment needs 20 steps: 28, 25, 23, then by twos to 11, then one at a time
    // from 10 to 0. The first comes with the signal, so 40 frames are more than enough.
    for (int i = 0; i < 40; ++i) Frame();
    EXPECT_EQ(Coins(), 0);
    EXPECT_EQ(player->ShipPrice, 250 - 40) << "the remaining price stays";
    EXPECT_EQ(game->ShipText->text, "210");
    EXPECT_FALSE(game->GameOver);
}

TEST_F(Ship, TheShipShowsOnceEveryTileIsOpen) {
    Start(0, 0);
    Listener<ShipReady> ready;
    // Some tile still has a price: three at the bound sum past 2^31, which wrapped below 0;
    // a price of 5 among untouched tiles (-1, the template's price) summed to 0.
    for (std::vector<std::int32_t> locked :
         {std::vector<std::int32_t>{0, 3, 0},
          {Tessam::kMaxAmount, Tessam::kMaxAmount, Tessam::kMaxAmount},
          {5, -1, -1, -1, -1, -1}}) {
        player->NodeInt = locked;
        Frame();
        EXPECT_FALSE(game->Ship->activeSelf()) << ::testing::PrintToString(locked);
    }
    player->NodeInt = {0, 0, 0};
    Frame();
    EXPECT_TRUE(game->Ship->activeSelf());
    Frame();
    EXPECT_EQ(ready.count(), 1u);
    EXPECT_TRUE(ship->shipReady);
}

TEST_F(Ship, PayingThePriceCompletesTheLevelOnce) {
    player->Level = 2;
    player->NodeInt = {0, 0};
    // The price is below a full step, so two coins settle it and 198 remain.
    Start(200, 2);
    AtShip(true);
    EXPECT_EQ(player->ShipPrice, 0);
    tracking = false;  // the level's end clears the signals and saves on
    Frame();
    EXPECT_TRUE(game->GameOver);
    EXPECT_EQ(player->Level, 3);
    EXPECT_TRUE(player->NodeInt.empty());
    EXPECT_EQ(Coins(), 198);
}

// The step that pays the last coin ends the level in the record at once: the frame's one
// save holds the paid ship with the next level, so no kill before the reload can undo the
// payment. Leaving during the last wait still ends the level.
TEST_F(Ship, TheLastCoinsStepHoldsTheNextLevelAndTheReloadFollowsEvenIfTheSquadLeaves) {
    player->Level = 1;
    player->NodeInt = {0, 0, 0};
    Start(12, 3);
    AtShip(true);  // 12 -> 11 -> 10: price 1
    EXPECT_EQ(player->Level, 1) << "not paid yet";
    Frame();  // the last coin
    EXPECT_EQ(player->ShipPrice, 0);
    EXPECT_EQ(Coins(), 9);
    EXPECT_EQ(player->Level, 2) << "the paid ship and the next level in one record";
    EXPECT_TRUE(player->NodeInt.empty());
    EXPECT_TRUE(game->GameOver) << "the tiles write no price back over the next level's";
    tracking = false;
    AtShip(false);
    AtShip(true);  // back before the reload: nothing more is paid
    EXPECT_EQ(Coins(), 9);
    EXPECT_EQ(player->ShipPrice, 0);
    AtShip(false);
    const int saved = saves;
    Frame();
    EXPECT_GT(saves, saved) << "the reload's save";
    EXPECT_EQ(player->Level, 2) << "the level ends once";
    EXPECT_EQ(Coins(), 9);
}

// With the scene's level-complete moment, the level's end is saved at once and the next
// level loads only when the moment is over.
TEST_F(Ship, TheLevelsEndIsSavedBeforeTheMomentThatMarksIt) {
    engine::Object& canvas = world->CreateObject("LevelCompleteCanvas");
    auto& moment = canvas.AddComponent<LevelCompleteMoment>();
    moment.Next = world->CreateObject("Next", &canvas.transform()).AddComponent<engine::Text>();
    player->Level = 0;
    player->NodeInt = {0};
    Start(300, 1);
    tracking = false;
    int levelSaved = -1;
    Tessam::Bootstrap::OnSaveEvent().Subscribe(&moment, [&] { levelSaved = player->Level; });
    AtShip(true);
    Frame();
    EXPECT_TRUE(game->GameOver);
    EXPECT_EQ(levelSaved, 1);
    EXPECT_TRUE(moment.Playing());
    EXPECT_EQ(moment.Next->text, "NEXT: LEVEL 2");
    Tessam::Bootstrap::OnSaveEvent().Unsubscribe(&moment);
}

TEST_F(Ship, ASecondCompletionInTheSameSceneIsIgnored) {
    player->Level = 2;
    Start(0, 0);
    // With the flag already set, the call has to return before it raises the level.
    game->GameOver = true;
    ship->GameOver();
    EXPECT_EQ(player->Level, 2);
}

}  // namespace ship_test

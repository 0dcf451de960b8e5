// Selling the carried load at the market.

#include <gtest/gtest.h>

#include "economy_fixture.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/characters/character_component.h"
#include "game/characters/tool_component.h"
#include "game/economy/market_system.h"
#include "game/framework/ui_manager.h"
#include "game/model/building_component.h"
#include "game/screens/game_screen.h"

namespace market_test {

using economy_test::EconomyTest;
using economy_test::Listener;

// Sells stocked inventories by sending the signal for entering the market, then checks the counts,
// the signals sent and the flying effects. Counts change while the signal is being handled; icons
// and coin models need frames to play out. SetUp leaves the inventory empty of test stock, so a
// test calls Stock before it dispatches.
class Market : public EconomyTest {
protected:
    // The base SetUp runs first because everything after it uses the world and game data.
    void SetUp() override {
        EconomyTest::SetUp();
        engine::Object& canvas = world->CreateObject("Canvas");
        canvas.AddComponent<engine::Canvas>();
        canvas.AddComponent<engine::RectTransform>();
        engine::Object& screenObject = world->CreateObject("GameScreen", &canvas.transform());
        screenObject.AddComponent<engine::RectTransform>();
        // This panel is the one fixed child of the screen. FlyingIcons subtracts it, so adding
        // another child here means changing that count.
        world->CreateObject("Panel", &screenObject.transform());
        screen = &screenObject.AddComponent<GameScreen>();
        screen->type = Tessam::EGamestate::Game;
        world->CreateObject("UI").AddComponent<Tessam::UIManager>();

        engine::Object& camera = world->CreateObject("Camera");
        camera.transform().SetPosition({0, 10, -10});
        camera.transform().SetEulerAngles({45, 0, 0});
        camera.AddComponent<engine::Camera>();

        flyingTemplate = &world->CreateObject("FlyingTemplate");
        flyingTemplate->SetActive(false);
        flyingTemplate->AddComponent<engine::RectTransform>();
        flyingTemplate->AddComponent<engine::Image>();
        // Copies of the coin model carry this same name, which is how CoinModelsOut finds them;
        // the model itself is told apart by its address.
        coinModel = &world->CreateObject("CoinModel");
        coinModel->SetActive(false);

        auto& hero = world->CreateObject("Player").AddComponent<PlayerComponent>();
        game->Player = hero;
        market = &world->CreateObject("Market").AddComponent<BuildingComponent>();
        market->transform().SetPosition({4, 0, 6});

        system = &System<MarketSystem>("MarketSystem");
        system->FlyingResource = *flyingTemplate;
        // A frame passes before OnInit so that the system has the screen when it starts.
        Frames(1);
        system->OnInit();
    }
    // Replaces the whole inventory and gives coin records the model that pops out. The records are
    // a copy, so the case tables stay unchanged. The carried load is not updated; a test that
    // checks it sets it itself.
    void Stock(std::vector<ResourceData> records) {
        for (ResourceData& r : records)
            if (r.Type == ResourceType::Coin) r.ModelPrefab = *coinModel;
        player->ResourceInventory = std::move(records);
    }
    // The icons and coin models out in an effect now; the market keeps the others hidden
    // for the next sale.
    std::size_t FlyingIcons() const {
        // Idle icons stay under the screen, so they count as children too. With eight out and none
        // idle the screen has nine children: 9 - 1 - 0 = 8.
        return screen->transform().childCount() - 1 - system->idleIcons();
    }
    // Coin copies live at the top level of the world, idle ones included, so the idle number is
    // taken off at the end.
    std::size_t CoinModelsOut() const {
        std::size_t copies = 0;
        for (engine::Object* root : world->roots())
            if (root != coinModel && root->name() == "CoinModel") ++copies;
        return copies - system->idleCoins();
    }

    GameScreen* screen = nullptr;
    engine::Object* flyingTemplate = nullptr;
    engine::Object* coinModel = nullptr;
    BuildingComponent* market = nullptr;
    MarketSystem* system = nullptr;
};

// Each kind adds count times price to the coins and drops to zero: 10 + 7 * 2 + 3 * 5 = 39. Kinds
// with a count of zero or less are left alone, so -2 tomatoes stay at -2 and cost nothing.
TEST_F(Market, EnteringSellsEveryCarriedUnitForItsPrice) {
    struct Case {
        const char* what;
        std::vector<ResourceData> stock;
        std::int32_t coins;
        std::vector<std::int32_t> counts;  // after, in inventory order
        // Not always the number of units: four units give four icons and two give two, but ten
        // give only eight.
        std::size_t effects;
        // Units sold, not coins earned. Two worthless stones still report 2, while a visit that
        // sells nothing sends no signal, so the list is empty.
        std::vector<std::int32_t> sells;  // MarketSell payloads
    };
    const Case cases[] = {
        {"wheat and wood",
         {Record(ResourceType::Coin, 10), Record(ResourceType::Wheat, 7, 2),
          Record(ResourceType::Wood, 3, 5)},
         39,
         {39, 0, 0},
         8,
         {10}},
        {"a little wheat",
         {Record(ResourceType::Coin, 0), Record(ResourceType::Wheat, 4, 1)},
         4,
         {4, 0},
         4,
         {4}},
        {"nothing to sell",
         {Record(ResourceType::Coin, 5), Record(ResourceType::Stone, 0, 4)},
         5,
         {5, 0},
         0,
         {}},
        {"a kind worth nothing",
         {Record(ResourceType::Coin, 1), Record(ResourceType::Stone, 2, 0)},
         1,
         {1, 0},
         2,
         {2}},
        {"a negative count",
         {Record(ResourceType::Coin, 3), Record(ResourceType::Tomato, -2, 3)},
         3,
         {3, -2},
         0,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Stock(c.stock);
        // Set to 10 whatever the stock, so that the reset to 0 after a sale can be seen.
        player->CurrentResourceCount = 10;
        Listener<MarketSell, std::int32_t> sold;
        Listener<UpdateInventory> updates;
        const int savesBefore = saves;
        const std::size_t iconsBefore = FlyingIcons();

        // Handled within the call: the checks below run with no frame in between.
        engine::Signals::Get<OnMarketEnter>().Dispatch(market);

        EXPECT_EQ(CountOf(ResourceType::Coin), c.coins);
        for (std::size_t i = 0; i < c.counts.size(); ++i)
            EXPECT_EQ(player->ResourceInventory[i].Count, c.counts[i]) << i;
        EXPECT_EQ(FlyingIcons() - iconsBefore, c.effects);
        ASSERT_EQ(sold.count(), c.sells.size());
        for (std::size_t i = 0; i < c.sells.size(); ++i)
            EXPECT_EQ(std::get<0>(sold.calls[i]), c.sells[i]);
        // One refresh for the whole sale, not one per kind, and also when nothing was sold; the
        // save below likewise happens in every case.
        EXPECT_EQ(updates.count(), 1u);
        EXPECT_GT(saves, savesBefore);
        // The load is checked only after a real sale; these cases ask nothing of it when no unit
        // was sold.
        if (!c.sells.empty()) {
            EXPECT_EQ(player->CurrentResourceCount, 0);
        }
        Frames(200);  // every effect runs out
        EXPECT_EQ(FlyingIcons(), 0u);
    }
}

// A single wheat gives a single icon and so a single coin model, which makes its position easy to
// check.
TEST_F(Market, TheEffectCoinsPopOutAroundThePlayerAndLeaveNothingBehind) {
    Stock({Record(ResourceType::Coin, 0), Record(ResourceType::Wheat, 1, 2)});
    // Moved away from the origin, so a coin placed around the origin or the market would fail the
    // distance check.
    game->Player->transform().SetPosition({-3, 0, 2});
    EXPECT_NEAR(game->Scaler, 1920.0f / 960.0f, 1e-6f);
    engine::Signals::Get<OnMarketEnter>().Dispatch(market);
    Frames(40);  // the icon has reached the market; a coin model pops out
    std::vector<engine::Object*> coins;
    for (engine::Object* root : world->roots())
        if (root->name() == "CoinModel" && root != coinModel) coins.push_back(root);
    ASSERT_EQ(coins.size(), 1u);
    EXPECT_EQ(CoinModelsOut(), 1u);
    // Measured from half a unit above the player. The coin must lie level with that point and
    // within 1.25 of it, with a little slack for rounding.
    const glm::vec3 offset = coins[0]->transform().position() - glm::vec3(-3, 0.5f, 2);
    EXPECT_NEAR(offset.y, 0.0f, 1e-4f);
    EXPECT_LE(glm::length(offset), 1.25f + 1e-3f);
    Frames(150);
    // The copy may still exist, but it must be back among the idle ones.
    EXPECT_EQ(CoinModelsOut(), 0u);
    EXPECT_EQ(FlyingIcons(), 0u);
    EXPECT_EQ(CountOf(ResourceType::Coin), 2);  // the effect changes no count
}

}  // namespace market_test

// Worker-house upgrades, hiring and the roster, and the main house's squad places.

#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include <functional>

#include "game/model/amount.h"
#include "houses_fixture.h"

namespace houses_test {

using houses_test::HousesTest;

// Runs the systems of houses and hiring end to end: a test prepares the save, calls Start, then
// enters buildings, taps buttons or lands hits, and checks the data and the labels. Three records
// are told apart throughout: game->Workers is who is in the squad now, player->HiredWorkers is
// what the next start brings back, and the screen's icons follow the workers present. What OnInit
// must read is set before Start; levels and coins that only later steps read may be set after it.
// The saves counter shows whether a step was stored.
TEST_F(HousesTest, EveryConfiguredHouseGetsAnEntryAndASavedLevelStays) {
    // Two saved entries and one that Start adds for the carrier house, at level 0, make the three
    // expected below.
    player->UpgradeData = {{BuildingType::FarmerHouse, 3}, {BuildingType::MainHouse, 7}};
    Start();
    ASSERT_EQ(player->UpgradeData.size(), 3u);
    EXPECT_EQ(LevelOf(BuildingType::FarmerHouse), 3);
    EXPECT_EQ(LevelOf(BuildingType::CarrierHouse), 0);
    EXPECT_EQ(LevelOf(BuildingType::MainHouse), 7) << "entries of other kinds stay";
    ASSERT_EQ(game->WorkersConfigs.size(), 2u);
    EXPECT_EQ(player->Configs.at(BuildingType::CarrierHouse).StartCost, 20);
    EXPECT_FALSE(upgradePanel->activeSelf());
    // A new game's squad: the player and one worker place.
    EXPECT_EQ(player->SquadCapacity, 2);
    // The player is left out on both sides: one member in a squad of two reads 0/1.
    EXPECT_EQ(groupText->text, "GROUP 0/1");
    EXPECT_EQ(mainUpgrade->GetComponentInChildren<engine::Text>(true)->text, "20");
}

// The price shown is the start cost times 1.5 to the power of the level, without the fraction, and
// the bar is filled to level divided by top level.
TEST_F(HousesTest, ThePanelShowsTheLevelTheProgressAndThePriceOfTheHouseEntered) {
    struct Case {
        const char* what;
        BuildingType house;
        std::int32_t level, coins;
        const char *name, *levelText, *progress, *cost;
        float fill;
        bool affordable;
    };
    // Traced: 10 x 1.5 x 1.5 = 22.5 shows as 22, and 22 coins are enough; 20 x 1.5 = 30 is refused
    // with 29. At level 3 of 3 the price reads "--", yet with 1000 coins the button keeps the
    // enabled sprite, so the sprite alone does not say that an upgrade is possible.
    const Case cases[] = {
        {"new farmer house", BuildingType::FarmerHouse, 0, 0, "FARMER HOUSE", "LVL 0", "0/10", "10",
         0.0f, false},
        {"level 2: 10 x 1.5^2", BuildingType::FarmerHouse, 2, 22, "FARMER HOUSE", "LVL 2", "2/10",
         "22", 0.2f, true},
        {"one coin short", BuildingType::CarrierHouse, 1, 29, "CARRIER HOUSE", "LVL 1", "1/3", "30",
         1.0f / 3.0f, false},
        {"top level", BuildingType::CarrierHouse, 3, 1000, "CARRIER HOUSE", "LVL 3", "3/3", "--",
         1.0f, true},
    };
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Level and coins go in before the signal, because entering the house is what fills the
        // panel.
        SetLevel(c.house, c.level);
        SetCoins(c.coins);
        Building(true, c.house);
        EXPECT_TRUE(upgradePanel->activeSelf());
        EXPECT_EQ(PanelText("BuildingName"), c.name);
        EXPECT_EQ(PanelText("LevelText"), c.levelText);
        EXPECT_EQ(PanelText("ProgressText"), c.progress);
        EXPECT_EQ(PanelText("CostText"), c.cost);
        EXPECT_FLOAT_EQ(progressBar->fillAmount(), c.fill);
        EXPECT_EQ(upgradeButton->GetComponent<engine::Image>()->sprite,
                  c.affordable ? enable : disable);
        EXPECT_EQ(game->CurrentBuildingUpgradeCost, player->UpgradeCost(c.house))
            << "the worker-house price outlasts the main house's refresh on the same signal";
        // An upgrade past the top level or without the coins changes nothing.
        if (!c.affordable || c.level == 3) {
            // Comparing the counter as well as the level and the coins shows that a refused tap
            // does not even write the save.
            const auto saved = saves;
            upgradeButton->Click();
            EXPECT_EQ(LevelOf(c.house), c.level);
            EXPECT_EQ(Coins(), c.coins);
            EXPECT_EQ(saves, saved);
        }
        // Leaving closes the panel, so the next case has to open it again by itself.
        Building(false, c.house);
        EXPECT_FALSE(upgradePanel->activeSelf());
    }
}

// Entering and leaving are both tried for each of the two buildings. A handler that closed the
// panel on any leave signal, or took any entered building as its own, would fail here.
TEST_F(HousesTest, TheMarketAndTheMainHouseLeaveTheWorkerHousePanelAlone) {
    Start();
    Building(true, BuildingType::FarmerHouse);
    for (BuildingType other : {BuildingType::Market, BuildingType::MainHouse}) {
        Building(false, other);
        Building(true, other);
        EXPECT_TRUE(upgradePanel->activeSelf());
    }
    // The chosen house has to survive too, as an upgrade acts on it.
    EXPECT_EQ(upgrades->CurrentConfig().buildingType, BuildingType::FarmerHouse);
}

// Follows one paid upgrade through all it touches. The price at level 0 is 10, so 10 coins leave
// 0, and the next price is 10 x 1.5 = 15. A full purse is not needed: coins equal to the price
// suffice.
TEST_F(HousesTest, AnUpgradeWithExactlyThePriceHiresAWorkerAtTheHouse) {
    Start(10);
    Building(true, BuildingType::FarmerHouse);
    const auto saved = saves;
    upgradeButton->Click();
    EXPECT_EQ(LevelOf(BuildingType::FarmerHouse), 1);
    EXPECT_EQ(Coins(), 0);
    ASSERT_EQ(CountInSquad(CharacterType::Farmer), 1);
    // A new worker is appended to the squad, so the last member is the farmer just hired.
    const glm::vec3 at = game->Workers.back()->transform().position();
    // The farmer house stands at x = 20 and its spawn point 4 units before it, at (20, 0, -4). The
    // worker appears near that point and not exactly on it, so ranges are checked; the 1e-4 allows
    // for float rounding at the edges.
    const glm::vec3 spawn = house[0]->SpawnPoint()->position();
    EXPECT_LE(std::abs(at.x - spawn.x), 2.0f) << "up to 2 units to either side";
    EXPECT_GE(at.z - spawn.z, -0.5f - 1e-4f);
    EXPECT_LE(at.z - spawn.z, 2.0f + 1e-4f);
    EXPECT_EQ(player->HiredWorkers, std::vector<CharacterType>{CharacterType::Farmer});
    // The player's 10 and the farmer's 5.
    EXPECT_EQ(player->AllInventoryCapacity, 15);
    EXPECT_EQ(PanelText("LevelText"), "LVL 1");
    EXPECT_EQ(PanelText("CostText"), "15");
    EXPECT_EQ(game->CurrentBuildingUpgradeCost, 15) << "the new worker-house price, not 35";
    EXPECT_EQ(groupText->text, "GROUP 1/1");
    ASSERT_EQ(screen->WorkersIcons.size(), 1u);
    EXPECT_EQ(screen->WorkersIcons[0]->Text->text, "Farmer");
    EXPECT_GT(saves, saved);
}

// The upgrade and the hire that follows it are separate: the level is bought even when no place is
// free, and the farmer it would allow can be hired later.
TEST_F(HousesTest, WithTheSquadFullAnUpgradeHiresNobodyAndTheButtonReadsNoneOfOne) {
    Start(10);
    // The carrier house starts at level 0, which allows no carrier; level 1 allows the one who
    // takes the only free place.
    SetLevel(BuildingType::CarrierHouse, 1);
    Hire(CharacterType::Carrier, BuildingType::CarrierHouse);
    ASSERT_EQ(game->Workers.size(), 2u);
    Building(true, BuildingType::FarmerHouse);
    upgradeButton->Click();
    EXPECT_EQ(LevelOf(BuildingType::FarmerHouse), 1);
    EXPECT_EQ(CountInSquad(CharacterType::Farmer), 0);
    // None hired out of the one that level 1 allows.
    EXPECT_EQ(hireFarmer->text->text, "0/1") << "refreshed although the panel is closed";
    EXPECT_EQ(player->HiredWorkers, std::vector<CharacterType>{CharacterType::Carrier});
}

// A tap that hired nobody says why on screen, and where to go; a granted hire, the roster
// placed at start and a dismissal say nothing.
TEST_F(HousesTest, AHireThatBringsNobodySaysWhyAndWhereToGo) {
    struct Case {
        const char* what;
        std::function<void()> act;
        std::string message;  // title, a line break, the detail; empty: none shown
    };
    // The advice depends on where the player stands: at the farmer house he is sent to the main
    // house, and in the main house he is told to buy the place here. A house at its limit gives a
    // different message from a full squad.
    const Case cases[] = {
        {"an upgrade with the squad full",
         [this] {
             SetLevel(BuildingType::CarrierHouse, 1);
             Hire(CharacterType::Carrier, BuildingType::CarrierHouse);
             Building(true, BuildingType::FarmerHouse);
             upgradeButton->Click();
         },
         "SQUAD FULL: NO FARMER CAME\nBUY A SQUAD PLACE IN THE MAIN HOUSE"},
        {"a hire button with the squad full",
         [this] {
             SetLevel(BuildingType::CarrierHouse, 1);
             SetLevel(BuildingType::FarmerHouse, 1);
             Hire(CharacterType::Carrier, BuildingType::CarrierHouse);
             Building(true, BuildingType::MainHouse);
             Frames(1);  // the panel's buttons wake
             hireFarmer->button->Click();
         },
         "SQUAD FULL: NO FARMER CAME\nBUY A SQUAD PLACE HERE FIRST"},
        {"a hire at the house's limit",
         [this] {
             // Room for four workers rules out a full squad, so the second farmer is refused by
             // the level 1 house alone.
             player->SquadCapacity = 5;
             SetLevel(BuildingType::FarmerHouse, 1);
             Hire(CharacterType::Farmer, BuildingType::FarmerHouse);
             Hire(CharacterType::Farmer, BuildingType::FarmerHouse);
         },
         "EVERY FARMER IS HIRED\nUPGRADE THE FARMER HOUSE FOR MORE"},
        {"a granted hire",
         [this] {
             SetLevel(BuildingType::FarmerHouse, 1);
             Hire(CharacterType::Farmer, BuildingType::FarmerHouse);
         },
         ""},
        {"the saved roster replayed into a full squad",
         [] { Hire(CharacterType::Farmer, BuildingType::FarmerHouse, false); }, ""},
        {"a dismissal",
         [this] {
             SetLevel(BuildingType::FarmerHouse, 1);
             Hire(CharacterType::Farmer, BuildingType::FarmerHouse);
             screen->WorkersIcons.back()->Button->Click();
         },
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();  // each case in a world and a save of its own
        // The player and game data are replaced between TearDown and SetUp, because SetUp writes
        // the hero and the houses into them. The framework ran SetUp before this loop and runs
        // TearDown after it, so starting each round with TearDown keeps the calls paired.
        player = std::make_shared<Tessam::PlayerData>();
        game = std::make_shared<Tessam::GameData>();
        SetUp();
        Start(10);
        // The actions capture the fixture and read its members only when run, so they use the
        // objects of the world just built and not those of the round before.
        c.act();
        EXPECT_EQ(screen->MessageShown(), c.message);
    }
}

// A lost fight is said: the player's defeat, a worker fallen. The word goes after a while.
TEST_F(HousesTest, ALostFightIsSaidOnScreenForAFewSeconds) {
    Start();
    // The player has 10 health, so the tenth hit is the defeat.
    for (int hit = 0; hit < 10; ++hit) hero->TakeDamage();
    EXPECT_EQ(screen->MessageShown(), "DEFEATED!\nBACK AT THE MAIN HOUSE, HEALED");
    SetLevel(BuildingType::FarmerHouse, 1);
    Hire(CharacterType::Farmer, BuildingType::FarmerHouse);
    // Exactly five hits, the farmer's health: he leaves the squad with the fifth, and a sixth call
    // of back() would reach the player.
    for (int hit = 0; hit < 5; ++hit) game->Workers.back()->TakeDamage();
    EXPECT_EQ(screen->MessageShown(), "YOUR FARMER FELL\nHIRE ANOTHER IN THE MAIN HOUSE");
    // Counted at 60 frames a second; the two extra frames carry the time past the end of the
    // message.
    Frames(static_cast<int>(screen->MessageSeconds * 60) + 2);
    EXPECT_EQ(screen->MessageShown(), "");
}

// The restart button only opens the question. Of its two answers one closes the panel and leaves
// the level, the other moves from level 0 to 1 and saves.
TEST_F(HousesTest, NextAsksBeforeTheLevelIsSkipped) {
    Start();
    player->Level = 0;
    restartButton->Click();
    EXPECT_TRUE(skipPanel->activeSelf());
    EXPECT_EQ(player->Level, 0) << "only asked";
    keepPlayingButton->Click();
    EXPECT_FALSE(skipPanel->activeSelf());
    EXPECT_EQ(player->Level, 0);
    // The first answer closed the question, so it is asked again before the other button is tried.
    restartButton->Click();
    const int saved = saves;
    skipButton->Click();
    EXPECT_EQ(player->Level, 1);
    EXPECT_GT(saves, saved);
}

// A refusal must still end in a refresh: the labels are spoiled by hand, and only a rewrite during
// the refused tap can put them right.
TEST_F(HousesTest, ARefusedHireStillRefreshesTheTexts) {
    // With four places for workers the squad is not what stops the second farmer.
    player->SquadCapacity = 5;
    Start();
    SetLevel(BuildingType::FarmerHouse, 1);
    Hire(CharacterType::Farmer, BuildingType::FarmerHouse);
    Building(true, BuildingType::MainHouse);
    Frames(1);  // the panel's buttons wake
    hireFarmer->text->text = "stale";
    groupText->text = "stale";
    hireFarmer->button->Click();  // at the house's limit
    EXPECT_EQ(CountInSquad(CharacterType::Farmer), 1);
    EXPECT_EQ(hireFarmer->text->text, "1/1");
    // One worker besides the player, out of 5 - 1 = 4 places.
    EXPECT_EQ(groupText->text, "GROUP 1/4");
    EXPECT_EQ(player->HiredWorkers.size(), 1u);
}

// The price goes with the capacity: 20 at two places, 35 at three, 15 more for each. Buying raises
// the capacity alone and leaves the squad as it is.
TEST_F(HousesTest, TheMainHouseSellsOnePlaceForItsPrice) {
    // One coin under the price of 20.
    Start(19);
    Building(true, BuildingType::MainHouse);
    EXPECT_EQ(mainUpgrade->GetComponent<engine::Image>()->sprite, disable);
    const auto saved = saves;
    mainUpgrade->Click();  // one coin short
    EXPECT_EQ(player->SquadCapacity, 2);
    EXPECT_EQ(Coins(), 19);
    EXPECT_EQ(saves, saved);

    SetCoins(20);
    // SetCoins refreshes nothing, so the house is left and entered again to have the button's
    // sprite chosen anew.
    Building(false, BuildingType::MainHouse);
    Building(true, BuildingType::MainHouse);
    EXPECT_EQ(mainUpgrade->GetComponent<engine::Image>()->sprite, enable);
    mainUpgrade->Click();
    EXPECT_EQ(player->SquadCapacity, 3);
    EXPECT_EQ(Coins(), 0);
    EXPECT_EQ(groupText->text, "GROUP 0/2");
    EXPECT_EQ(mainUpgrade->GetComponentInChildren<engine::Text>(true)->text, "35");
    EXPECT_EQ(game->CurrentBuildingUpgradeCost, 35);
    // After the purchase 0 coins face a price of 35, so the button is switched off without a new
    // visit.
    EXPECT_EQ(mainUpgrade->GetComponent<engine::Image>()->sprite, disable);
    EXPECT_EQ(game->Workers.size(), 1u) << "a place hires nobody";
    EXPECT_GT(saves, saved);
}

// Prices where 32-bit arithmetic wrapped round: a tap neither leaves the coins below 0
// nor raises them, and a place bought at the bound costs the bound.
TEST_F(HousesTest, AMainHousePricePastTheBoundNeverPaysOutNorDrivesTheCoinsBelowZero) {
    struct Case {
        std::int32_t places, coins;
        std::int32_t coinsAfter, placesAfter;
    };
    // Carrying on the prices 20, 35, 50 for two, three and four places gives 15 x 143,165,578 - 10
    // = 2,147,483,660, which is 13 more than a signed 32-bit number holds. At 200,000,000 places
    // the product is far beyond that. In the first two rows the coins do not reach the bound, so
    // nothing changes; in the third they equal it and buy one place.
    const Case cases[] = {
        {143'165'578, 12, 12, 143'165'578},
        {200'000'000, 0, 0, 200'000'000},
        {143'165'578, Tessam::kMaxAmount, 0, 143'165'579},
        {Tessam::kMaxAmount, Tessam::kMaxAmount, 0, Tessam::kMaxAmount},
    };
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.places);
        player->SquadCapacity = c.places;
        SetCoins(c.coins);
        Building(true, BuildingType::MainHouse);
        // Each row is past the bound, so each shows the same price, kMaxAmount.
        EXPECT_EQ(game->CurrentBuildingUpgradeCost, Tessam::kMaxAmount);
        mainUpgrade->Click();
        EXPECT_EQ(Coins(), c.coinsAfter);
        EXPECT_EQ(player->SquadCapacity, c.placesAfter);
        // The house is left so that the next row's entry computes the price from its own number of
        // places.
        Building(false, BuildingType::MainHouse);
    }
}

// A price below zero must not turn into a payment to the player: the five upgrades go through and
// the 1000 coins stay. Five levels are within the farmer house's top of 10.
TEST_F(HousesTest, AHouseWithANegativeStartCostUpgradesForNothingAndPaysNothingOut) {
    Start(1000);
    // Changed after Start, because player->Configs is filled while the systems start.
    player->Configs[BuildingType::FarmerHouse].StartCost = -10;
    Building(true, BuildingType::FarmerHouse);
    for (int tap = 0; tap < 5; ++tap) upgradeButton->Click();
    EXPECT_EQ(LevelOf(BuildingType::FarmerHouse), 5);
    EXPECT_EQ(Coins(), 1000);
}

// The height follows the number of rows, 158 for each, but does not fall below the 532 the holder
// was built with.
TEST_F(HousesTest, TheRosterHolderGrowsOnlyWhenTheRowsOfThreeNeedMore) {
    // Room for 19 workers here and level 20 below keep both limits out of the way of the 13 hires.
    player->SquadCapacity = 20;
    Start();
    SetLevel(BuildingType::FarmerHouse, 20);
    // (cell 150 + spacing 8) per row of three: four rows (10 icons) pass 532.
    const std::pair<int, float> heights[] = {{1, 532}, {4, 532}, {9, 532}, {10, 632}, {13, 790}};
    // The count runs on through the table: 1, 4, 9, 10 and 13 are totals, so each entry hires only
    // the difference. Ten icons make four rows, 4 x 158 = 632; thirteen make five, 790.
    int hired = 0;
    for (auto [icons, height] : heights) {
        while (hired < icons) {
            Hire(CharacterType::Farmer, BuildingType::FarmerHouse);
            ++hired;
        }
        ASSERT_EQ(screen->WorkersIcons.size(), static_cast<std::size_t>(icons));
        EXPECT_FLOAT_EQ(holder->sizeDelta.y, height) << icons << " icons";
    }
    // A dismissal shrinks it back at once, though the icon goes at the end of the frame.
    screen->WorkersIcons.back()->Button->Click();
    // Twelve icons are left, which still fill four rows.
    EXPECT_FLOAT_EQ(holder->sizeDelta.y, 632);
    // Three more leave nine icons in three rows; these need 474, so the height returns to 532.
    // Each click can use back() at once, because a dismissed icon leaves the list before its
    // object is destroyed.
    screen->WorkersIcons.back()->Button->Click();
    screen->WorkersIcons.back()->Button->Click();
    screen->WorkersIcons.back()->Button->Click();
    EXPECT_FLOAT_EQ(holder->sizeDelta.y, 532);
}

// An icon stands for a kind and not for one person: tapping the second farmer's icon sends away
// the first farmer found in the squad. The roster loses its first farmer entry too, so farmer,
// carrier, farmer becomes carrier, farmer.
TEST_F(HousesTest, ATapOnAnIconDismissesAWorkerOfThatKindAndSavesAtOnce) {
    player->SquadCapacity = 4;
    Start();
    SetLevel(BuildingType::FarmerHouse, 2);
    SetLevel(BuildingType::CarrierHouse, 1);
    Hire(CharacterType::Farmer, BuildingType::FarmerHouse);
    Hire(CharacterType::Carrier, BuildingType::CarrierHouse);
    Hire(CharacterType::Farmer, BuildingType::FarmerHouse);
    ASSERT_EQ(screen->WorkersIcons.size(), 3u);
    // Index 1 is the first hired worker, after the player. The pointer is kept for comparison only
    // and is not followed after the dismissal.
    CharacterComponent* firstFarmer = game->Workers[1].get();
    const auto saved = saves;
    screen->WorkersIcons[2]->Button->Click();  // the second farmer's icon
    EXPECT_EQ(CountInSquad(CharacterType::Farmer), 1);
    EXPECT_NE(game->Workers[1].get(), firstFarmer) << "the first farmer of the squad goes";
    EXPECT_EQ(player->HiredWorkers,
              (std::vector<CharacterType>{CharacterType::Carrier, CharacterType::Farmer}));
    EXPECT_GT(saves, saved);
    ASSERT_EQ(screen->WorkersIcons.size(), 2u);
    EXPECT_EQ(screen->WorkersIcons[0]->CharacterType, CharacterType::Carrier);
    // The house keeps its level 2, so it still allows two farmers and one of them is missing.
    EXPECT_EQ(hireFarmer->text->text, "1/2");
    EXPECT_EQ(groupText->text, "GROUP 2/3");
    EXPECT_EQ(LevelOf(BuildingType::FarmerHouse), 2);
    // The list of icons shrinks at once, but the icon's object stays under the holder until the
    // frame ends.
    Frames(1);
    EXPECT_EQ(holder->transform().children().size(), 2u);
    // A place is free again, and hiring costs nothing.
    Building(true, BuildingType::MainHouse);
    Frames(1);
    hireFarmer->button->Click();
    EXPECT_EQ(CountInSquad(CharacterType::Farmer), 2);
}

// Death and dismissal differ in the save: a dismissed worker loses his roster entry, while a dead
// one keeps it and can come back at the next start.
TEST_F(HousesTest, ADeadWorkerLeavesTheSquadAndTheRosterButNotTheSave) {
    Start();
    SetLevel(BuildingType::FarmerHouse, 1);
    Hire(CharacterType::Farmer, BuildingType::FarmerHouse);
    // A reference and not a raw pointer, since the check at the end asks whether its object still
    // exists.
    engine::Ref<CharacterComponent> farmer = game->Workers.back();
    for (int hit = 0; hit < 5; ++hit) farmer->TakeDamage();
    EXPECT_EQ(game->Workers.size(), 1u);
    EXPECT_TRUE(screen->WorkersIcons.empty());
    EXPECT_EQ(player->HiredWorkers, std::vector<CharacterType>{CharacterType::Farmer});
    EXPECT_EQ(groupText->text, "GROUP 0/1");
    // The worker is out of the squad already; the object itself goes with the frame.
    Frames(1);
    EXPECT_FALSE(farmer) << "destroyed";
}

TEST_F(HousesTest, AWorkerLeavingWhileAWorkerHousePanelIsOpenLeavesThatHousesPriceInForce) {
    // The roster's refresh makes the main house write its own price (50 at four places);
    // the open panel's price (10) is the one the upgrade takes and the tutorial reads.
    player->SquadCapacity = 4;
    // Level 2 allows both carriers of the saved roster, so Start places the two whom the test then
    // removes, one by dismissal and one by death.
    player->UpgradeData = {{BuildingType::CarrierHouse, 2}};
    player->HiredWorkers = {CharacterType::Carrier, CharacterType::Carrier};
    Start(100);
    ASSERT_EQ(CountInSquad(CharacterType::Carrier), 2);
    Building(true, BuildingType::FarmerHouse);
    ASSERT_EQ(PanelText("CostText"), "10");
    screen->WorkersIcons.back()->Button->Click();
    ASSERT_EQ(CountInSquad(CharacterType::Carrier), 1);
    EXPECT_EQ(game->CurrentBuildingUpgradeCost, 10) << "after a dismissal";
    // The last carrier is at the back of the squad, and his five health end with the loop.
    for (int hit = 0; hit < 5; ++hit) game->Workers.back()->TakeDamage();
    ASSERT_EQ(CountInSquad(CharacterType::Carrier), 0);
    EXPECT_EQ(game->CurrentBuildingUpgradeCost, 10) << "after a death";
    // 100 - 10 = 90: the tap charges the farmer house's price and not the main house's 50.
    upgradeButton->Click();
    EXPECT_EQ(LevelOf(BuildingType::FarmerHouse), 1);
    EXPECT_EQ(Coins(), 90);
    // Walking out and into the main house puts its price back.
    Building(false, BuildingType::FarmerHouse);
    Building(true, BuildingType::MainHouse);
    EXPECT_EQ(game->CurrentBuildingUpgradeCost, 50);
}

// A hire adds a roster entry only when the entries of that kind do not already cover the squad.
// Here one farmer entry is left and no farmer is alive, so the new one takes it and the roster
// stays at one.
TEST_F(HousesTest, AWorkerHiredInTheDeadOnesPlaceTakesItsRosterEntry) {
    // The dead farmer's entry waits for the next start; the farmer hired meanwhile is the
    // one it brings back, so dismissing him leaves nobody to come back.
    Start();
    // Level 1 allows a single farmer, and the dead one no longer counts against it.
    SetLevel(BuildingType::FarmerHouse, 1);
    Hire(CharacterType::Farmer, BuildingType::FarmerHouse);
    for (int hit = 0; hit < 5; ++hit) game->Workers.back()->TakeDamage();
    ASSERT_EQ(CountInSquad(CharacterType::Farmer), 0);
    EXPECT_EQ(player->HiredWorkers, std::vector<CharacterType>{CharacterType::Farmer});
    Hire(CharacterType::Farmer, BuildingType::FarmerHouse);
    ASSERT_EQ(CountInSquad(CharacterType::Farmer), 1);
    EXPECT_EQ(player->HiredWorkers, std::vector<CharacterType>{CharacterType::Farmer});
    screen->WorkersIcons.back()->Button->Click();
    EXPECT_TRUE(player->HiredWorkers.empty());
}

// The player's defeat is not a worker's death: he is healed, moved and kept in the squad, where
// index 0 must stay his.
TEST_F(HousesTest, ThePlayerComesBackAtTheMainHouseWithFullHealth) {
    Start();
    // Away from the main house first, so that the return shows in the position.
    hero->transform().SetPosition({7, 0, 3});
    for (int hit = 0; hit < 10; ++hit) hero->TakeDamage();
    EXPECT_EQ(hero->Health, 10);
    const glm::vec3 at = hero->transform().position();
    EXPECT_FLOAT_EQ(at.x, 0.0f);
    // The main house stands at z = 20 and its spawn point 4 units before it.
    EXPECT_FLOAT_EQ(at.z, 16.0f);
    ASSERT_FALSE(game->Workers.empty());
    EXPECT_EQ(game->Workers[0].get(), hero) << "still the squad's first member";
}

// The soldier has a saved level and a roster entry, but this level has no house for him. He is
// passed over, his button is hidden and his entry is kept, so saving here does not lose him.
TEST_F(HousesTest, TheSavedRosterIsPlacedAgainWhereTheLevelHasTheHouses) {
    player->SquadCapacity = 4;
    player->UpgradeData = {{BuildingType::FarmerHouse, 1},
                           {BuildingType::CarrierHouse, 1},
                           {BuildingType::SoldierHouse, 1}};
    player->HiredWorkers = {CharacterType::Soldier, CharacterType::Farmer, CharacterType::Carrier};
    Start();
    EXPECT_FALSE(hireSoldier->object().activeSelf()) << "the level has no soldier house";
    EXPECT_TRUE(hireFarmer->object().activeSelf());
    EXPECT_EQ(CountInSquad(CharacterType::Farmer), 1);
    EXPECT_EQ(CountInSquad(CharacterType::Carrier), 1);
    EXPECT_EQ(CountInSquad(CharacterType::Soldier), 0);
    EXPECT_EQ(player->HiredWorkers.size(), 3u) << "kept, nothing added";
    // 10 for the player, 5 for the farmer and 15 for the carrier.
    EXPECT_EQ(player->AllInventoryCapacity, 30);
    // Two workers placed out of 4 - 1 = 3 places; the soldier who was passed over takes none.
    EXPECT_EQ(groupText->text, "GROUP 2/3");
    EXPECT_EQ(hireCarrier->text->text, "1/1");
}

}  // namespace houses_test

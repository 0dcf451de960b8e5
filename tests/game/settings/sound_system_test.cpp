// The sound system hears the game through its signals and records: each event asks for its
// cue once, and nothing else does. Headless (no sound device) it counts what it would play.

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/core/world.h"
#include "engine/signals/signals.h"
#include "game/characters/enemy_component.h"
#include "game/framework/bootstrap.h"
#include "game/framework/process_state.h"
#include "game/model/game_signals.h"
#include "game/register_types.h"
#include "game/settings/sound_system.h"

namespace sound_system_test {

// The system with the records the injection would give it.
class Probe : public SoundSystem {
public:
    // Assigns the two records directly and can be called again later, so a test can swap in a
    // GameData that it keeps a handle on.
    void Give(std::shared_ptr<Tessam::PlayerData> p, std::shared_ptr<Tessam::GameData> g) {
        player = std::move(p);
        game = std::move(g);
    }
};

class SoundCues : public ::testing::Test {
protected:
    void SetUp() override {
        game::RegisterTypes();
        Tessam::ResetProcessStateForTests();
        // The hub is emptied before OnInit further down. Emptying it afterwards would drop the
        // subscriptions OnInit makes, and no cue would be counted.
        engine::Signals::Clear();
        world.MakeCurrent();
        // The house upgrade case indexes UpgradeData[0], so one entry has to exist.
        player->UpgradeData.push_back({});
        sounds = &world.CreateObject("SoundSystem").AddComponent<Probe>();
        sounds->Give(player, std::make_shared<Tessam::GameData>());
        sounds->OnInit();
    }
    // Runs while the world and its Probe are still alive, so the hub lets go of the component
    // before the component is destroyed.
    void TearDown() override {
        engine::Signals::Clear();
        Tessam::ResetProcessStateForTests();
    }
    // The cue's enum value is its index into the counts. They run on from SetUp, so a test with
    // several events compares against an earlier reading.
    std::uint32_t Count(SoundCue cue) const {
        return sounds->cues()[static_cast<std::size_t>(cue)];
    }
    std::uint32_t Total() const {
        std::uint32_t n = 0;
        for (auto c : sounds->cues()) n += c;
        return n;
    }

    engine::World world;
    // Shared with the Probe: a change a test makes here is what the sound system reads next.
    std::shared_ptr<Tessam::PlayerData> player = std::make_shared<Tessam::PlayerData>();
    Probe* sounds = nullptr;
};

TEST_F(SoundCues, EachEventAsksForItsCueOnce) {
    struct Case {
        const char* what;
        std::function<void(Tessam::PlayerData&)> event;
        SoundCue cue;
        bool heard;
    };
    using engine::Signals;
    // The cases run in order on one fixture, so levels and capacities raised by one case stay
    // raised for the next.
    const Case cases[] = {
        {"a hit on a field",
         [](auto&) { Signals::Get<AddResourceSignal>().Dispatch(ResourceType::Wheat); },
         SoundCue::Harvest, true},
        {"a coin paid",
         [](auto&) { Signals::Get<SubstractResource>().Dispatch(ResourceType::Coin); },
         SoundCue::Coin, true},
        {"wheat taken away",
         [](auto&) { Signals::Get<SubstractResource>().Dispatch(ResourceType::Wheat); },
         SoundCue::Coin, false},
        {"a sale", [](auto&) { Signals::Get<MarketSell>().Dispatch(4); }, SoundCue::Sale, true},
        {"a tile opening", [](auto&) { Signals::Get<OnNewGroundOpened>().Dispatch(); },
         SoundCue::TileOpen, true},
        {"a hire",
         [](auto&) {
             Signals::Get<OnHiringButtonClick>().Dispatch(CharacterType::Farmer,
                                                          BuildingType::FarmerHouse, true);
         },
         SoundCue::Hire, true},
        {"a saved worker made again",
         [](auto&) {
             Signals::Get<OnHiringButtonClick>().Dispatch(CharacterType::Farmer,
                                                          BuildingType::FarmerHouse, false);
         },
         SoundCue::Hire, false},
        {"the ship appearing", [](auto&) { Signals::Get<ShipReady>().Dispatch(); },
         SoundCue::ShipArrival, true},
        {"a house upgrade",
         [](Tessam::PlayerData& p) {
             // UpdateInventory carries no data, so the upgrade has to be noticed by comparing the
             // record with what was seen before. The record must therefore change before the
             // dispatch.
             p.UpgradeData[0].UpgradeLevel++;
             Signals::Get<UpdateInventory>().Dispatch();
         },
         SoundCue::Upgrade, true},
        {"a main-house upgrade",
         [](Tessam::PlayerData& p) {
             p.SquadCapacity++;
             Signals::Get<UpdateInventory>().Dispatch();
         },
         SoundCue::Upgrade, true},
        {"an inventory refresh alone", [](auto&) { Signals::Get<UpdateInventory>().Dispatch(); },
         SoundCue::Upgrade, false},
        {"a save in the same level", [](auto&) { Tessam::Bootstrap::SaveGame(); },
         SoundCue::ShipDeparture, false},
        {"the ship paid: the level rises and the game saves",
         [](Tessam::PlayerData& p) {
             p.Level++;
             // Saved twice on purpose: the first save sees the risen level, the second sees the
             // same level again and must add nothing, so the count goes up by one and not two.
             Tessam::Bootstrap::SaveGame();
             Tessam::Bootstrap::SaveGame();
         },
         SoundCue::ShipDeparture, true},
    };
    for (const Case& c : cases) {
        // Both readings are taken before the event. If the cue and the total each grow by one, no
        // other cue was asked for; for a silent case both must stand still.
        const std::uint32_t before = Count(c.cue), total = Total();
        c.event(*player);
        EXPECT_EQ(Count(c.cue), before + (c.heard ? 1 : 0)) << c.what;
        EXPECT_EQ(Total(), total + (c.heard ? 1 : 0)) << c.what << ": no other cue";
    }
}

TEST_F(SoundCues, APickupIsHeardWhenItLandsAndOnlyWhenTheLoadGrew) {
    player->CurrentResourceCount = 1;
    engine::Signals::Get<UpdateInventory>().Dispatch();
    // The load goes up to 1 and then back to 0. Only the rise may lead to a pickup, which is why
    // one cue is expected at the end and not two.
    player->CurrentResourceCount = 0;  // a sale empties the bag: nothing lands
    engine::Signals::Get<UpdateInventory>().Dispatch();
    for (int i = 0; i < 12; ++i) {  // a fifth of a second: still in flight
        world.Frame(1.0 / 60.0);
        sounds->OnUpdate();
    }
    EXPECT_EQ(Count(SoundCue::Pickup), 0u);
    // Twelve more frames make 24 in all, 0.4 s. The pickup must sound somewhere between 0.2 s and
    // 0.4 s after the load grew.
    for (int i = 0; i < 12; ++i) {
        world.Frame(1.0 / 60.0);
        sounds->OnUpdate();
    }
    EXPECT_EQ(Count(SoundCue::Pickup), 1u);
}

TEST_F(SoundCues, AfterTheHubIsClearedNothingIsHeardUntilTheNextStart) {
    // Drops the subscriptions that OnInit made in SetUp.
    engine::Signals::Clear();  // a level change
    engine::Signals::Get<MarketSell>().Dispatch(2);
    EXPECT_EQ(Count(SoundCue::Sale), 0u);
    // Subscribes again. A count of exactly one afterwards shows that the sale sent in between was
    // not kept for later and that the new subscription is not doubled.
    sounds->OnInit();
    engine::Signals::Get<MarketSell>().Dispatch(2);
    EXPECT_EQ(Count(SoundCue::Sale), 1u);
}

}  // namespace sound_system_test

namespace sound_system_test {

TEST_F(SoundCues, AnEnemyLosingHealthIsAHit) {
    // The fixture keeps no pointer to the GameData it hands over, so this test gives one of its
    // own to add an enemy to.
    auto data = std::make_shared<Tessam::GameData>();
    sounds->Give(player, data);
    auto& enemy = world.CreateObject("Enemy").AddComponent<EnemyComponent>();
    enemy.Health = 5;
    data->Enemies.push_back(enemy);
    // The first sight of an enemy only records its health of 5; there is no earlier value to have
    // dropped from, so it stays silent.
    sounds->OnUpdate();  // sees the enemy
    EXPECT_EQ(Count(SoundCue::EnemyHit), 0u);
    enemy.Health = 4;
    sounds->OnUpdate();
    EXPECT_EQ(Count(SoundCue::EnemyHit), 1u);
    // Health is still 4, the value seen last time, so the drop from 5 is not counted again.
    sounds->OnUpdate();
    EXPECT_EQ(Count(SoundCue::EnemyHit), 1u) << "once a hit";
    enemy.Health = 6;  // healed: no hit
    sounds->OnUpdate();
    EXPECT_EQ(Count(SoundCue::EnemyHit), 1u);
}

}  // namespace sound_system_test

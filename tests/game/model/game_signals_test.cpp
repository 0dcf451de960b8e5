/*
 * Checks the game's signals by subscribing member functions of a Recorder, dispatching, and
 * comparing the text that the handlers pushed. Both recorders of the fixture write to one list, so
 * it shows who ran, with which payload, and in what order across receivers. Subscriptions are kept
 * behind static calls and not in the fixture, so it clears them before and after each test.
 */
#include "game/model/game_signals.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace game_signals_test {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Records which handler ran, with the payload it got.
struct Recorder {
    std::string name;
    // Refers to the fixture's list and owns nothing, so a recorder must not be called once that
    // list is gone.
    std::vector<std::string>& calls;

    void OnOpened() { calls.push_back(name); }
    void OnBuilding(bool entered, BuildingType type) {
        calls.push_back(name + (entered ? ":in:" : ":out:") +
                        std::to_string(static_cast<int>(type)));
    }
    void OnHire(CharacterType worker, BuildingType house, bool add) {
        calls.push_back(name + ":" + std::to_string(static_cast<int>(worker)) + "," +
                        std::to_string(static_cast<int>(house)) + "," + (add ? "add" : "replay"));
    }
    void OnSell(std::int32_t sold) { calls.push_back(name + ":" + std::to_string(sold)); }
    void OnWorkDone(CharacterComponent* character, InteractablesComponent* target) {
        // The pointers are only tested for null and never followed, so two nulls are a valid
        // payload and give "first:--".
        calls.push_back(name + (character ? ":c" : ":-") + (target ? "t" : "-"));
    }
};

class GameSignalsTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Signals::Clear(); }
    // A handler left subscribed would still refer to this fixture's members after they are
    // destroyed.
    void TearDown() override { engine::Signals::Clear(); }
    // Declared before the recorders that bind to it, so it is constructed first and destroyed
    // last.
    std::vector<std::string> calls;
    Recorder first{"first", calls};
    Recorder second{"second", calls};
};

TEST_F(GameSignalsTest, DispatchWithoutSubscribersDoesNothing) {
    engine::Signals::Get<OnNewGroundOpened>().Dispatch();
    EXPECT_EQ(engine::Signals::Get<OnNewGroundOpened>().HandlerCount(), 0u);
}

TEST_F(GameSignalsTest, PayloadArrivesInOrder) {
    engine::Signals::Get<OnHiringButtonClick>().Subscribe<&Recorder::OnHire>(first);
    engine::Signals::Get<OnBuildingCollide>().Subscribe<&Recorder::OnBuilding>(first);
    engine::Signals::Get<OnWorkDoneSignal>().Subscribe<&Recorder::OnWorkDone>(first);
    engine::Signals::Get<OnHiringButtonClick>().Dispatch(CharacterType::Soldier,
                                                         BuildingType::SoldierHouse, false);
    engine::Signals::Get<OnBuildingCollide>().Dispatch(false, BuildingType::MainHouse);
    engine::Signals::Get<OnWorkDoneSignal>().Dispatch(nullptr, nullptr);
    // The numbers are the enum values: 4 and 2 for Soldier and SoldierHouse, 5 for MainHouse.
    // Renumbering either enum changes this text.
    EXPECT_THAT(calls, ElementsAre("first:4,2,replay", "first:out:5", "first:--"));
}

TEST_F(GameSignalsTest, SignalsWithTheSamePayloadAreApart) {
    engine::Signals::Get<OnNewGroundOpened>().Subscribe<&Recorder::OnOpened>(first);
    engine::Signals::Get<ShipReady>().Subscribe<&Recorder::OnOpened>(second);
    // Nobody subscribed to this one. If handlers were found by payload instead of by signal type,
    // it would already run both recorders.
    engine::Signals::Get<UpdateInventory>().Dispatch();
    engine::Signals::Get<ShipReady>().Dispatch();
    EXPECT_THAT(calls, ElementsAre("second"));
}

TEST_F(GameSignalsTest, EqualOrdersRunTheLatestFirstAndTwiceIsOnce) {
    auto& sell = engine::Signals::Get<MarketSell>();
    sell.Subscribe<&Recorder::OnSell>(first, 0);
    sell.Subscribe<&Recorder::OnSell>(second, 0);
    // The repeat neither adds a call nor counts as the latest subscription; otherwise first would
    // run ahead of second.
    sell.Subscribe<&Recorder::OnSell>(first, 0);
    sell.Dispatch(10);
    EXPECT_THAT(calls, ElementsAre("second:10", "first:10"));
}

TEST_F(GameSignalsTest, ClearDropsEveryHandlerUntilSubscribedAgain) {
    engine::Signals::Get<SignalNodeGoldIn>().Subscribe<&Recorder::OnOpened>(first);
    engine::Signals::Get<MarketSell>().Subscribe<&Recorder::OnSell>(first);
    engine::Signals::Clear();
    engine::Signals::Get<SignalNodeGoldIn>().Dispatch();
    engine::Signals::Get<MarketSell>().Dispatch(3);
    EXPECT_THAT(calls, IsEmpty());

    engine::Signals::Get<SignalNodeGoldIn>().Subscribe<&Recorder::OnOpened>(second);
    engine::Signals::Get<SignalNodeGoldIn>().Dispatch();
    EXPECT_THAT(calls, ElementsAre("second"));
}

}  // namespace game_signals_test

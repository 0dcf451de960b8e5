/*
 * Checks how character behaviours are stored, switched and ticked: first the bare machine that
 * maps keys to states, then the component that holds one for a character, then the systems that
 * run the behaviours on update. CountingState takes the place of a real behaviour, so its call
 * list shows which characters were worked, how often and in what order. The component tests let
 * time pass with Frames, while the system tests hand over the shared game record and call OnUpdate
 * themselves.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "character_fixture.h"
#include "game/characters/fsm_systems.h"
#include "game/characters/no_transition_fsm.h"

namespace characters_test {
namespace state_machine_test {

using Machine = NoTransitionFSM<StateType, CharacterState>;

// A behaviour that counts its calls per character.
class CountingState : public CharacterState {
public:
    // A component's list of states carries no separate keys, so the key travels in the inherited
    // type field; two objects built with the same key count as duplicates.
    explicit CountingState(StateType key) { type = key; }
    // Stores the address, so one behaviour shared by several characters still tells them apart.
    void Work(CharacterComponent& character) override { calls.push_back(&character); }
    std::vector<CharacterComponent*> calls;
};

TEST(NoTransitionFSM, ChangeToAMissingKeyThrowsAndKeepsTheOldState) {
    Machine machine;
    auto idle = std::make_shared<CountingState>(StateType::Idle);
    machine.AddState(StateType::Idle, idle);
    machine.SetState(StateType::Idle);

    // Moving was never added. Key and state object are both read back afterwards, because a change
    // that failed halfway could leave the two disagreeing.
    EXPECT_THROW(machine.ChangeState(StateType::Moving), std::out_of_range);
    EXPECT_EQ(machine.GetCurrentState(), StateType::Idle);
    EXPECT_EQ(machine.State(), idle);
}

TEST(NoTransitionFSM, SetStateOnlySetsTheFirstStateAndDuplicateKeysAreRefused) {
    Machine machine;
    auto idle = std::make_shared<CountingState>(StateType::Idle);
    auto moving = std::make_shared<CountingState>(StateType::Moving);
    EXPECT_EQ(machine.State(), nullptr);
    machine.AddState(StateType::Idle, idle);
    machine.AddState(StateType::Moving, moving);
    // The refused call passes a different object under the old key, so the next check can tell
    // whether the first entry was overwritten.
    EXPECT_THROW(machine.AddState(StateType::Idle, moving), std::invalid_argument);
    EXPECT_EQ(&machine.GetState(StateType::Idle), idle.get());

    // Idle was added first, yet Moving can still be set as the first state: adding a state does
    // not select it.
    machine.SetState(StateType::Moving);
    machine.SetState(StateType::Idle);  // a state is set: nothing happens
    EXPECT_EQ(machine.GetCurrentState(), StateType::Moving);
    EXPECT_EQ(machine.State(), moving);
    EXPECT_TRUE(machine.FindState(StateType::Idle));
    EXPECT_FALSE(machine.FindState(StateType::Chase));
}

class StateMachineWorld : public CharacterWorld {};

TEST_F(StateMachineWorld, ADelayedChangeFiresOnTheRealClockAndOverridesLaterChanges) {
    auto& worker = MakeWorker(CharacterType::Farmer, {0, 0, 0});
    FSMComponent& machine = *worker.FSMComponent;
    machine.SetState(StateType::Moving);

    machine.SetStateWithDelay(StateType::Idle, 2.0f);
    // Unlike the bare machine's SetState, the component's replaces a state that is already set,
    // and it leaves the pending change to Idle in place.
    machine.SetState(StateType::Chase);
    EXPECT_EQ(machine.GetState(), StateType::Chase);
    Frames(99);  // 1.98 s
    EXPECT_EQ(machine.GetState(), StateType::Chase);
    // 101 frames of 0.02 s make 2.02 s. The checks sit on either side of the 2 s mark, so rounding
    // at exactly 100 frames cannot decide the result.
    Frames(2);
    EXPECT_EQ(machine.GetState(), StateType::Idle);
}

TEST_F(StateMachineWorld, ADelayedChangeOfADestroyedCharacterIsDropped) {
    auto& worker = MakeWorker(CharacterType::Farmer, {0, 0, 0});
    worker.FSMComponent->SetStateWithDelay(StateType::Moving, 0.1f);
    engine::Destroy(worker.object());
    // Ten frames last 0.2 s, so the 0.1 s delay runs out after the character is gone; a change
    // that still reached for it could show up as a logged error.
    Frames(10);
    EXPECT_EQ(engine::Log::Count(engine::LogLevel::Error), 0u);
}

TEST_F(StateMachineWorld, InitRefusesDuplicateKeysAndMissingInitialStates) {
    struct Case {
        const char* what;
        std::vector<StateType> keys;
        StateType initial;
    };
    const Case cases[] = {
        {"a key listed twice", {StateType::Idle, StateType::Idle}, StateType::Idle},
        {"an initial state not listed", {StateType::Idle, StateType::Moving}, StateType::Chase},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Object& o = world.CreateObject("Worker");
        auto& character = o.AddComponent<WorkerComponent>();
        auto& machine = o.AddComponent<WorkerFSMComponent>();
        // Each entry is a new object, so the duplicate case is about equal keys, not a repeated
        // pointer.
        for (StateType key : c.keys) machine.states.push_back(std::make_shared<CountingState>(key));
        machine.initialState = c.initial;
        character.InitCharacter(playerData);
        EXPECT_ANY_THROW(machine.Init(game));
        EXPECT_EQ(machine.machine(), nullptr);
        // Idle is listed in both cases, so finding it would mean that part of the machine outlived
        // the failed Init.
        EXPECT_FALSE(machine.FindAvailableState(StateType::Idle));
        EXPECT_THROW(machine.SetState(StateType::Idle), std::logic_error);
        machine.Work();  // without a machine: nothing
    }
}

// The tick systems, with the fields a game state would inject.
template <class TSystem>
class Injected : public TSystem {
public:
    // The base depends on the template parameter, so its field is only found through this->.
    void Inject(std::shared_ptr<GameData> g) { this->game = std::move(g); }
};

TEST_F(StateMachineWorld, SharedAssetsWorkForEachCharacterAndThePlayerTwiceWithBothSystems) {
    auto idleCounter = std::make_shared<CountingState>(StateType::Idle);
    auto& player = Make<PlayerComponent, PlayerFSMComponent>("Player", CharacterType::Player,
                                                             {0, 0, 0}, {idleCounter});
    game->Player = &player;
    auto& a = Make<WorkerComponent, WorkerFSMComponent>("A", CharacterType::Farmer, {1, 0, 0},
                                                        {idleCounter});
    auto& b = Make<WorkerComponent, WorkerFSMComponent>("B", CharacterType::Farmer, {2, 0, 0},
                                                        {idleCounter});
    // The player is reachable through Player and is also first in Workers, so one update of both
    // systems works it twice, then a and b once each.
    game->Workers = {&player, &a, &b};

    engine::Object& systems = world.CreateObject("Systems");
    auto& players = systems.AddComponent<Injected<FSMPlayerSystem>>();
    auto& workers = systems.AddComponent<Injected<WorkerFSMSystem>>();
    players.Inject(game);
    workers.Inject(game);
    players.OnUpdate();
    workers.OnUpdate();
    const std::vector<CharacterComponent*> expected{&player, &player, &a, &b};
    EXPECT_EQ(idleCounter->calls, expected);
}

TEST_F(StateMachineWorld, EnemyTickSystemWorksEveryEnemyInListOrder) {
    auto counter = std::make_shared<CountingState>(StateType::EnemyIdle);
    auto& first = Make<EnemyComponent, EnemyFSMComponent>(
        "E1", CharacterType::Enemy, {0, 0, 5}, {counter}, std::nullopt, StateType::EnemyIdle);
    auto& second = Make<EnemyComponent, EnemyFSMComponent>(
        "E2", CharacterType::Enemy, {0, 0, 6}, {counter}, std::nullopt, StateType::EnemyIdle);
    // Listed against the order of creation, so the expected calls can only come from walking the
    // list.
    game->Enemies = {&second, &first};
    engine::Object& systems = world.CreateObject("Systems");
    auto& enemies = systems.AddComponent<Injected<EnemyFSMSystem>>();
    enemies.Inject(game);
    enemies.OnUpdate();
    const std::vector<CharacterComponent*> expected{&second, &first};
    EXPECT_EQ(counter->calls, expected);
}

}  // namespace state_machine_test
}  // namespace characters_test

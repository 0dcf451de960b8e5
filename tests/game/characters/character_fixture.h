/*
 * Gives a test a world that moves only when Frames is called, with input from a script and
 * characters built in code. Make assembles a character while it is inactive, activates it, links
 * its parts with InitCharacter and only then starts its machine with Init. The helpers for the
 * player, workers and enemies also enter their result in the shared game data, where the states
 * and the tests find it. State objects are shared between characters, so a setting changed on one
 * applies to everyone who has it.
 */
#pragma once
// A small world with a squad built in code: characters with their trigger volumes, tools,
// machines on shared behaviour assets, a scripted primary pointer, and a work target.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/signals/signals.h"
#include "game/characters/character_component.h"
#include "game/characters/enemy_component.h"
#include "game/characters/fsm_component.h"
#include "game/characters/interactables_component.h"
#include "game/characters/states/chase_state.h"
#include "game/characters/states/enemy_states.h"
#include "game/characters/states/idle_state.h"
#include "game/characters/states/moving_state.h"
#include "game/characters/states/work_states.h"
#include "game/characters/tool_component.h"
#include "game/framework/process_state.h"

namespace characters_test {

// The pointer for the next frame: down, moved, up, or nothing ([px], top left origin).
class ScriptedTouch : public engine::InputSource {
public:
    // The script holds a single event: a second call before the next frame replaces the first, so
    // a press and a drag need a frame between them.
    void Down(glm::vec2 p = {270, 700}) { next = {Kind::Down, p}; }
    void Move(glm::vec2 p) { next = {Kind::Move, p}; }
    // Lifts the finger where Poll last put it; a Move that was not yet polled is lost.
    void Up() { next = {Kind::Up, position}; }
    void Poll(std::uint64_t, engine::PointerState& s) override {
        // With no event the state is left as it was passed in, so a test can let frames go by
        // without repeating the touch.
        if (next.kind == Kind::None) return;
        position = next.at;
        s.position = position;
        if (next.kind == Kind::Down) {
            s.down = s.held = true;
            // Written on a press only, so later moves leave the starting point of the drag alone.
            s.pressPosition = position;
        }
        if (next.kind == Kind::Up) {
            s.up = true;
            s.held = false;
        }
        // An event acts in one frame only; otherwise a press would begin anew in each frame.
        next.kind = Kind::None;
    }

private:
    enum class Kind { None, Down, Move, Up };
    struct Event {
        Kind kind = Kind::None;
        glm::vec2 at{0.0f};
    };
    Event next;
    glm::vec2 position{0.0f};
};

// A work target whose readiness the test sets.
class TestInteractable : public InteractablesComponent {
public:
    bool ready = true;
    bool CanInteract() override { return ready; }
    // Hits leave the target unchanged, so only the test decides through `ready` whether there is
    // work.
    void TakeDamage(ToolComponent*) override {}
    void Destruct(ToolComponent*) override {}
};

// Runs a function every frame, in Update: how tests drive a system's OnUpdate.
class Ticker : public engine::Component {
public:
    std::function<void()> tick;
    void Update() override {
        // The component may be added before its function is set; until then it does nothing.
        if (tick) tick();
    }
};

class CharacterWorld : public ::testing::Test {
protected:
    void SetUp() override {
        // Process state, signals and log outlive a single test, so they are cleared before the new
        // world is made current. Fixtures that subscribe to signals must do so after this SetUp,
        // or the clearing drops them.
        Tessam::ResetProcessStateForTests();
        engine::Signals::Clear();
        engine::Log::SetEcho(false);
        engine::Log::Clear();
        world.MakeCurrent();
        world.SetInputSource(&touch);
        playerData->AllInventoryCapacity = 10;
    }
    // Subscribers may be members of the fixture, which is destroyed next, so the signals must let
    // go of them here.
    void TearDown() override { engine::Signals::Clear(); }

    // One frame is 0.02 s: 5 frames are 0.1 s and 50 frames are one second.
    void Frames(int count) {
        for (int i = 0; i < count; ++i) world.Frame(0.02);
    }

    // A character at `position` with a trigger capsule, an optional tool child (trigger
    // box, off) and a machine over `stateList` starting in `initial`.
    template <class TCharacter, class TMachine>
    TCharacter& Make(const char* name, CharacterType type, glm::vec3 position,
                     std::vector<std::shared_ptr<CharacterState>> stateList,
                     std::optional<InteractablesType> toolFor = std::nullopt,
                     StateType initial = StateType::Idle, int health = 5) {
        // Built inactive and then activated, as a template is: the parts wake together.
        engine::Object& o = world.CreateObject(name);
        o.SetActive(false);
        o.transform().SetPosition(position);
        auto& volume = o.AddComponent<engine::CapsuleCollider>();
        volume.isTrigger = true;
        volume.radius = 0.3f;
        volume.height = 1.8f;
        auto& character = o.AddComponent<TCharacter>();
        character.Type = type;
        character.Health = health;
        // With this set, InitCharacter looks for the character's own tool; without it the Tool
        // link is left as it was.
        character.isItTool = true;
        if (toolFor) {
            // The tool has to exist before InitCharacter runs further down, or there is nothing to
            // link.
            engine::Object& toolObject = world.CreateObject("Tool", &o.transform());
            auto& box = toolObject.AddComponent<engine::BoxCollider>();
            box.isTrigger = true;
            box.size = glm::vec3(0.2f);
            // Off from the start, so a tool touches nothing until a swing switches it on.
            box.SetEnabled(false);
            toolObject.AddComponent<ToolComponent>().forType = *toolFor;
        }
        auto& machine = o.AddComponent<TMachine>();
        // The list is this call's own copy and can be moved, but the states in it are shared with
        // the other characters.
        machine.states = std::move(stateList);
        machine.initialState = initial;
        o.SetActive(true);
        // The order matters: the machine is linked to its character here, and Init then starts it
        // on the game data.
        character.InitCharacter(playerData);
        machine.Init(game);
        return character;
    }

    PlayerComponent& MakePlayer(glm::vec3 position = {0, 0, 0}) {
        auto& p = Make<PlayerComponent, PlayerFSMComponent>(
            "Player", CharacterType::Player, position, {idle, moving, harvesting},
            InteractablesType::Culture, StateType::Idle, 10);
        p.object().SetTag("Player");
        game->Player = &p;
        // At the front even when workers were made earlier, so whoever walks the list meets the
        // player first.
        game->Workers.insert(game->Workers.begin(), engine::Ref<CharacterComponent>(&p));
        return p;
    }

    WorkerComponent& MakeWorker(CharacterType type, glm::vec3 position) {
        std::vector<std::shared_ptr<CharacterState>> list{idle, moving, chase};
        std::optional<InteractablesType> tool;
        // The work state and the kind of tool are chosen together: a farmer gets harvesting and a
        // tool for Culture. Types without a case, such as Carrier, get neither and can only idle,
        // move and chase.
        switch (type) {
            case CharacterType::Farmer:
                list.push_back(harvesting);
                tool = InteractablesType::Culture;
                break;
            case CharacterType::Woodcutter:
                list.push_back(cutting);
                tool = InteractablesType::Resource;
                break;
            case CharacterType::Soldier:
                list.push_back(attack);
                tool = InteractablesType::Enemy;
                break;
            default:
                break;
        }
        auto& w = Make<WorkerComponent, WorkerFSMComponent>("Worker", type, position, list, tool);
        // Workers go to the back, in the order in which they were made.
        game->Workers.push_back(&w);
        return w;
    }

    // The enemy goes into Enemies and not into Workers, so code that ticks only the squad leaves
    // its machine alone. Its own tool is meant for Characters.
    EnemyComponent& MakeEnemy(glm::vec3 position, int health = 6) {
        auto& e = Make<EnemyComponent, EnemyFSMComponent>(
            "Enemy", CharacterType::Enemy, position, {enemyIdle, enemyAttack},
            InteractablesType::Characters, StateType::EnemyIdle, health);
        game->Enemies.push_back(&e);
        return e;
    }

    // The target is not entered in the game data; it can be found only through its trigger box.
    TestInteractable& MakeTarget(InteractablesType kind, glm::vec3 position) {
        engine::Object& o = world.CreateObject("Target");
        o.transform().SetPosition(position);
        auto& box = o.AddComponent<engine::BoxCollider>();
        box.isTrigger = true;
        auto& target = o.AddComponent<TestInteractable>();
        target.type = kind;
        return target;
    }

    static StateType StateOf(const CharacterComponent& c) { return c.FSMComponent->GetState(); }

    // GoogleTest builds a new fixture for each test, so the world, the game data and the states
    // below start fresh and settings do not leak into the next test.
    engine::World world;
    ScriptedTouch touch;
    std::shared_ptr<GameData> game = std::make_shared<GameData>();
    std::shared_ptr<PlayerData> playerData = std::make_shared<PlayerData>();

    // One object per behaviour: `idle->followOffsetDistance`, for instance, holds for the whole
    // squad.
    std::shared_ptr<IdleState> idle = std::make_shared<IdleState>();
    std::shared_ptr<MovingState> moving = std::make_shared<MovingState>();
    std::shared_ptr<HarvestingState> harvesting = std::make_shared<HarvestingState>();
    std::shared_ptr<ChaseState> chase = std::make_shared<ChaseState>();
    std::shared_ptr<CuttingState> cutting = std::make_shared<CuttingState>();
    std::shared_ptr<AttackState> attack = std::make_shared<AttackState>();
    std::shared_ptr<EnemyIdleState> enemyIdle = std::make_shared<EnemyIdleState>();
    std::shared_ptr<EnemyAttackState> enemyAttack = std::make_shared<EnemyAttackState>();
};

}  // namespace characters_test

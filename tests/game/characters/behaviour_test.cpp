/*
 * Plays scripted touches to squad members and checks the state, animation, collider and movement
 * that follow. A touch set by a test is read in the next frame, in which the Squad ticker calls
 * Work on the machines listed in the shared game data. A step that needs two inputs therefore
 * needs a frame between them. Characters pass through Equip after the fixture has built them,
 * because walking and animation need parts that the fixture leaves out.
 */
#include <gtest/gtest.h>

#include "support/joystick_rig.h"

#include <glm/geometric.hpp>

#include "character_fixture.h"
#include "engine/navigation/nav_mesh_source.h"
#include "engine/navigation/nav_mesh_surface.h"
#include "engine/ui/canvas.h"
#include "engine/ui/floating_joystick.h"
#include "engine/ui/rect_transform.h"

namespace characters_test {
namespace behaviour_test {

// The squad on a baked ground, the joystick over the lower 60% of the screen (ring 200
// canvas units wide: 50 px of finger travel is full deflection), every machine ticked in
// Update, and an animator with the four states on each character.
class BehaviourTest : public CharacterWorld {
protected:
    void SetUp() override {
        CharacterWorld::SetUp();
        engine::Object& ground = world.CreateObject("Ground");
        // A box 0.2 high centred at -0.1 has its top at y = 0, the height at which the tests place
        // their characters.
        ground.transform().SetPosition({0, -0.1f, 0});
        auto& source = ground.AddComponent<engine::NavMeshSourceTag>();
        source.size = {60, 0.2f, 60};
        // The source must be in place before the bake, and the bake comes before Equip adds any
        // agent.
        ASSERT_TRUE(ground.AddComponent<engine::NavMeshSurface>().Bake());

        // Characters made later get this same game object through their machine's Init.
        game->Joystick = &test::MakeJoystickRig(world);

        world.CreateObject("Squad").AddComponent<Ticker>().tick = [this] {
            // Going by index with the size read anew on each pass keeps the loop valid if Work
            // changes the list. The player sits at the front, so its machine runs before those of
            // the workers. Enemies are not in this list and are not ticked here.
            for (std::size_t i = 0; i < game->Workers.size(); ++i) {
                if (game->Workers[i]) game->Workers[i]->FSMComponent->Work();
            }
        };
    }

    // A squad member with a navigation agent and the four animation states.
    template <class T>
    T& Equip(T& c) {
        // InitCharacter has already run inside Make, so the agent and the animator, added only
        // now, are linked to the character by hand.
        auto& agent = c.object().template AddComponent<engine::NavMeshAgent>();
        agent.radius = 0.3f;
        c.Agent = &agent;
        auto& animator = c.object().template AddComponent<engine::Animator>();
        // The tests compare these names with what Playing returns. The clips carry no events, so
        // no tool is switched by them.
        for (const char* name : {"Idle", "Running", "Cutting", "Attack"}) {
            auto clip = std::make_shared<engine::AnimationClip>();
            clip->loop = true;
            animator.states.push_back({name, clip, 1.0f});
        }
        c.Animator = &animator;
        return c;
    }
    PlayerComponent& Player(glm::vec3 at = {0, 0, 0}) { return Equip(MakePlayer(at)); }
    WorkerComponent& Worker(CharacterType type, glm::vec3 at) {
        return Equip(MakeWorker(type, at));
    }

    static const std::string& Playing(const CharacterComponent& c) {
        return c.Animator->currentState();
    }
    static bool ColliderOn(const CharacterComponent& c) { return c.Collider->enabled(); }

    static constexpr glm::vec2 kFinger{270, 700};
};

TEST_F(BehaviourTest, TheJoystickWalksThePlayerUpTheScreenAlongPlusZAtItsDeflection) {
    struct Case {
        const char* what;
        glm::vec2 dragPixels;
        glm::vec3 direction;
        float speed;  // [m/s]
    };
    // Screen y grows downwards, so a drag of -50 points up the screen and becomes +Z. With 50 px
    // as full deflection, 80 px is capped at 5 m/s and 25 px gives half, 2.5 m/s.
    const Case cases[] = {
        {"full deflection up the screen", {0, -50}, {0, 0, 1}, 5.0f},
        {"beyond full deflection, right", {80, 0}, {1, 0, 0}, 5.0f},
        {"half deflection down", {0, 25}, {0, 0, -1}, 2.5f},
    };
    auto& player = Player();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        touch.Down(kFinger);
        // The press needs a frame of its own: the script holds one event, and a Move set now would
        // replace the Down.
        Frames(1);
        touch.Move(kFinger + c.dragPixels);
        Frames(1);
        ASSERT_EQ(StateOf(player), StateType::Moving);
        // Taken after the drag has been read, so the measured frames run at a constant deflection.
        const glm::vec3 from = player.transform().position();
        Frames(25);  // 0.5 s
        const glm::vec3 step = player.transform().position() - from;
        // At 5 m/s the way is 2.5 m. The tolerance is half of what one frame covers at that speed,
        // 5 * 0.02 = 0.1 m, so a lost frame would show.
        EXPECT_NEAR(glm::length(step), c.speed * 0.5f, 0.05f);
        EXPECT_NEAR(glm::dot(glm::normalize(step), c.direction), 1.0f, 1e-3f);
        EXPECT_NEAR(glm::dot(player.transform().forward(), c.direction), 1.0f, 1e-3f);
        EXPECT_EQ(Playing(player), "Running");
        EXPECT_TRUE(ColliderOn(player));  // the player keeps its volume while walking

        touch.Up();
        Frames(1);
        EXPECT_EQ(StateOf(player), StateType::Idle);
        EXPECT_TRUE(player.isStaying);
        EXPECT_FALSE(player.isRunning);
    }
}

TEST_F(BehaviourTest, TheSquadWalksInStepAndStandsWithVolumesOnWhenTheTouchEnds) {
    auto& player = Player();
    auto& farmer = Worker(CharacterType::Farmer, {1, 0, 0});
    touch.Down(kFinger);
    Frames(1);
    EXPECT_EQ(StateOf(farmer), StateType::Moving);
    // A worker gives up its volume while it moves, unlike the player in the test above.
    EXPECT_FALSE(ColliderOn(farmer));
    EXPECT_FALSE(farmer.isStaying);
    EXPECT_TRUE(farmer.isRunning);
    touch.Move(kFinger + glm::vec2(0, -50));
    Frames(1);
    const glm::vec3 playerFrom = player.transform().position();
    const glm::vec3 farmerFrom = farmer.transform().position();
    Frames(10);
    const glm::vec3 playerStep = player.transform().position() - playerFrom;
    const glm::vec3 farmerStep = farmer.transform().position() - farmerFrom;
    // The steps are compared and not the positions, since the farmer starts 1 m to the side. Ten
    // frames at full speed are about 1 m each, and they may differ by 2 cm.
    EXPECT_NEAR(glm::distance(playerStep, farmerStep), 0.0f, 0.02f);

    touch.Up();
    Frames(1);
    EXPECT_EQ(StateOf(farmer), StateType::Idle);
    EXPECT_TRUE(ColliderOn(farmer));
}

TEST_F(BehaviourTest, AMemberWhosePlayerIsNotMovingTurnsButStays) {
    Player();
    auto& farmer = Worker(CharacterType::Farmer, {1, 0, 0});
    // MakePlayer puts the player at the front, so the first entry is its own. Game->Player still
    // points to it; only the ticking stops.
    game->Workers.erase(game->Workers.begin());  // the player's machine is not ticked: Idle
    touch.Down(kFinger);
    Frames(1);
    ASSERT_EQ(StateOf(farmer), StateType::Moving);
    // 50 px to the right is full deflection, so the farmer has a clear direction, +X, to turn to
    // while it stays in place.
    touch.Move(kFinger + glm::vec2(50, 0));
    const glm::vec3 from = farmer.transform().position();
    Frames(10);
    EXPECT_NEAR(glm::distance(farmer.transform().position(), from), 0.0f, 1e-4f);
    EXPECT_NEAR(farmer.transform().forward().x, 1.0f, 1e-3f);
}

TEST_F(BehaviourTest, AnIdleWorkerFarBehindChasesOnlyWhenItHasAChaseState) {
    Player();
    idle->followOffsetDistance = 2.0f;
    chase->stoppingDistance = 1.0f;
    auto& farmer = Worker(CharacterType::Farmer, {0, 0, 2.0f});
    // Built with Make directly, because MakeWorker puts the chase state in every list. At 4 m this
    // one is further from the player than the farmer, so the missing state and not the distance
    // keeps it idle.
    auto& noChase = Equip(Make<WorkerComponent, WorkerFSMComponent>(
        "Stubborn", CharacterType::Carrier, {0, 0, -4}, {idle, moving}));
    // Make does not register the character; without this line its machine would not be ticked and
    // it would stay idle for the wrong reason.
    game->Workers.push_back(&noChase);
    ASSERT_TRUE(farmer.Agent);
    // Differs from the Medium used during the chase, so both the switch and the return to the old
    // value can be seen.
    farmer.Agent->obstacleAvoidanceType = engine::ObstacleAvoidanceQuality::Low;
    Frames(1);
    EXPECT_EQ(StateOf(farmer), StateType::Chase);
    EXPECT_EQ(StateOf(noChase), StateType::Idle);

    // The first frame made the change of state; what the chase does to the collider and the
    // animation is checked one frame later.
    Frames(1);
    EXPECT_FALSE(ColliderOn(farmer));
    EXPECT_TRUE(farmer.isRunning);
    EXPECT_EQ(Playing(farmer), "Running");
    // Through the squad it steers round the others with more care than on the walk.
    EXPECT_EQ(farmer.Agent->obstacleAvoidanceType, engine::ObstacleAvoidanceQuality::Medium);
    // The limit of 250 frames, 5 s, ends the test even if the farmer never arrives.
    for (int i = 0; i < 250 && StateOf(farmer) == StateType::Chase; ++i) Frames(1);
    // It ran to the player and stands again, with its own avoidance back.
    EXPECT_EQ(farmer.Agent->obstacleAvoidanceType, engine::ObstacleAvoidanceQuality::Low);
    EXPECT_EQ(StateOf(farmer), StateType::Idle);
    EXPECT_TRUE(ColliderOn(farmer));
    EXPECT_FALSE(farmer.isRunning);
    // The player stands at the origin, so the length of the position is the distance to it: the
    // stopping distance of 1 m and 0.1 m of tolerance.
    EXPECT_LE(glm::length(farmer.transform().position()), 1.0f + 0.1f);
}

TEST_F(BehaviourTest, TheIdleBarShowsWhileALivingEnemyIsNear) {
    Player();
    idle->followOffsetDistance = 3.5f;
    auto& farmer = Worker(CharacterType::Farmer, {0.5f, 0, 0});
    engine::Object& bar = world.CreateObject("Bar", &farmer.transform());
    engine::Object& fill = world.CreateObject("Fill", &bar.transform());
    // The link goes to the fill, while the object that is shown and hidden is its parent, Bar.
    farmer.HealthProgressBar = &fill.AddComponent<engine::Image>();
    Frames(1);
    EXPECT_FALSE(bar.activeSelf());  // no enemies at all
    auto& enemy = MakeEnemy({0.5f, 0, 3});
    Frames(1);
    EXPECT_TRUE(bar.activeSelf());
    // Set directly, without TakeDamage, so no death is handled and the enemy stays in the list:
    // the bar has to look at its health.
    enemy.Health = 0;
    Frames(1);
    EXPECT_FALSE(bar.activeSelf());
}

TEST_F(BehaviourTest, ATouchBeginningSendsWorkersFromWorkToMoving) {
    struct Case {
        const char* what;
        CharacterType type;
        StateType work;
        const char* animation;
    };
    const Case cases[] = {
        {"a farmer harvesting", CharacterType::Farmer, StateType::Harvesting, "Cutting"},
        {"a woodcutter cutting", CharacterType::Woodcutter, StateType::Cut, "Cutting"},
        {"a soldier attacking", CharacterType::Soldier, StateType::Attack, "Attack"},
    };
    Player();
    // About 0.58 m from the place where the workers stand, so the soldier has something to attack.
    MakeEnemy({0, 0, 0.8f});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto& w = Worker(c.type, {0.5f, 0, 0.5f});
        w.FSMComponent->SetState(c.work);
        Frames(2);
        EXPECT_EQ(StateOf(w), c.work);
        EXPECT_EQ(Playing(w), c.animation);
        touch.Down(kFinger);
        Frames(1);
        EXPECT_EQ(StateOf(w), StateType::Moving);
        EXPECT_FALSE(ColliderOn(w));
        EXPECT_TRUE(w.isRunning);
        // The finger must be up again before the next worker comes, since it is the beginning of a
        // touch that is tested.
        touch.Up();
        Frames(1);
        // Clears the spot for the next case. The fixture does not take the entry out of Workers,
        // which is why the Squad ticker tests an entry before using it.
        engine::Destroy(w.object());
        Frames(1);
    }
}

TEST_F(BehaviourTest, AWoodcutterFarFromThePlayerDoesNotSwing) {
    Player();
    auto& woodcutter = Worker(CharacterType::Woodcutter, {2, 0, 0});
    // One idle frame first, so that "Idle" is already playing when Cut is set.
    Frames(1);
    woodcutter.FSMComponent->SetState(StateType::Cut);
    Frames(3);
    // At 2 m from the player the state is kept but the swing does not start; in the test above a
    // woodcutter about 0.7 m away does play "Cutting".
    EXPECT_EQ(Playing(woodcutter), "Idle");  // left as it was
    EXPECT_EQ(StateOf(woodcutter), StateType::Cut);
}

TEST_F(BehaviourTest, ASoldierFightsWhileAnEnemyIsNearAndThenWalksWithTheSquad) {
    Player();
    auto& soldier = Worker(CharacterType::Soldier, {0.5f, 0, 0});
    auto& enemy = MakeEnemy({0.5f, 0, 0.4f});
    soldier.FSMComponent->SetState(StateType::Attack);
    Frames(1);
    // Kept so that the later check can be compared with this one and its end observed.
    const engine::RoutineHandle check = soldier.FightCheck;
    ASSERT_TRUE(world.routines().IsRunning(check));
    Frames(150);  // 3 s of checks
    EXPECT_EQ(StateOf(soldier), StateType::Attack);
    EXPECT_EQ(Playing(soldier), "Attack");

    // Entering Attack again while the check runs starts no second check.
    soldier.FSMComponent->SetState(StateType::Idle);
    soldier.FSMComponent->SetState(StateType::Attack);
    Frames(1);
    EXPECT_EQ(soldier.FightCheck, check);

    enemy.Health = 0;
    // 50 frames of 0.02 s are 1 s, long enough for the running check to notice the death.
    Frames(50);  // within a second
    EXPECT_EQ(StateOf(soldier), StateType::Moving);
    // No finger is down, so the soldier is in Moving without walking and shows the standing
    // animation.
    EXPECT_EQ(Playing(soldier), "Idle");
    EXPECT_FALSE(ColliderOn(soldier));
    EXPECT_FALSE(world.routines().IsRunning(check));
}

}  // namespace behaviour_test
}  // namespace characters_test

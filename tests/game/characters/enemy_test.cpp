// Enemies: the spawner's copies, the four behaviours and their transitions, the shared
// target of the run and the fight, and a dead enemy leaving for good.

#include <gtest/gtest.h>

#include <stdexcept>

#include <glm/gtc/quaternion.hpp>

#include "character_fixture.h"
#include "engine/core/random.h"
#include "engine/render/particle_system.h"
#include "game/buildings/workers_hiring_system.h"
#include "game/characters/enemy_resource_component.h"
#include "game/characters/enemy_spawner_system.h"
#include "game/framework/injections_installer.h"
#include "game/register_types.h"

namespace characters_test {
namespace enemy_test {

// Gives all enemies of a test the same four state objects, as the templates do. What one enemy
// stores on run or enemyAttack is what the next one finds there, so the order in which the tests
// call Work matters.
class EnemyTest : public CharacterWorld {
protected:
    void SetUp() override {
        CharacterWorld::SetUp();
        game::RegisterTypes();  // the systems' injected fields come with their registration
        // A fixed seed makes draws from engine::Random repeat from run to run.
        engine::Random::Seed(7);
        playerData->SetTypeInfo(&engine::TypeOf<Tessam::PlayerData>());
        game->SetTypeInfo(&engine::TypeOf<Tessam::GameData>());
        // The element type is spelled out because the four pointers have different types and none
        // could be deduced for the list.
        for (auto& s : std::initializer_list<std::shared_ptr<CharacterState>>{
                 enemyIdle, run, enemyAttack, walkBack}) {
            s->Init(dummyMachine, game);
        }
    }

    // An enemy with all four behaviours, its two faces and a bar, standing at its spawn point.
    EnemyComponent& Enemy(glm::vec3 at, int health = 6) {
        // Six is also the starting health of the authored enemy template.
        auto& e = Make<EnemyComponent, EnemyFSMComponent>(
            "Enemy", CharacterType::Enemy, at, {enemyIdle, run, enemyAttack, walkBack},
            InteractablesType::Characters, StateType::EnemyIdle, health);
        // Set by hand because no spawner runs here; the walk back measures its arrival from this
        // point.
        e.SpawnPos = at;
        e.MadEmoji = &Effect(e, "MadEmoji");
        e.AngryEmoji = &Effect(e, "AngryEmoji");
        // The fill needs a parent of its own, since the parent is what BarShown looks at.
        engine::Object& bar = world.CreateObject("HealthBar", &e.transform());
        e.HealthProgressBar =
            &world.CreateObject("Fill", &bar.transform()).AddComponent<engine::Image>();
        // Enters the enemy in the game data, as the spawner does with its copies. A test that
        // makes enemies in a loop has to empty the list itself.
        game->Enemies.push_back(&e);
        return e;
    }
    engine::ParticleSystem& Effect(CharacterComponent& owner, const char* name) {
        return world.CreateObject(name, &owner.transform()).AddComponent<engine::ParticleSystem>();
    }
    // An effect that is unset or already destroyed counts as not shown.
    static bool Shown(const engine::Ref<engine::ParticleSystem>& effect) {
        return effect && effect->object().activeSelf();
    }
    static bool BarShown(const CharacterComponent& c) {
        return c.HealthProgressBar->transform().parent()->object().activeSelf();
    }

    // Held by concrete type so that the tests can read the distances and the target, which the
    // base pointer does not offer.
    std::shared_ptr<RunToSquadState> run = std::make_shared<RunToSquadState>();
    std::shared_ptr<EnemyWalkBackState> walkBack = std::make_shared<EnemyWalkBackState>();
    NoTransitionFSM<StateType, CharacterState> dummyMachine;
};

// With two templates and three points, all copies must be Goblins of health 6 and none a Troll of
// health 9. Copy i has to match point i in position, spawn position and rotation.
TEST_F(EnemyTest, EveryPointGetsACopyOfTheFirstTemplateInSpawnPointOrder) {
    MakePlayer();
    // Built with Make and not with Enemy, which would add the templates to game->Enemies and spoil
    // the count of 3.
    EnemyComponent& first = Make<EnemyComponent, EnemyFSMComponent>(
        "Goblin", CharacterType::Enemy, {50, 0, 50}, {enemyIdle}, InteractablesType::Characters,
        StateType::EnemyIdle, 6);
    EnemyComponent& second = Make<EnemyComponent, EnemyFSMComponent>(
        "Troll", CharacterType::Enemy, {60, 0, 50}, {enemyIdle}, InteractablesType::Characters,
        StateType::EnemyIdle, 9);
    const glm::vec3 points[] = {{-3, 0, 20}, {0, 0, 22}, {3, 0, 20}};
    for (int i = 0; i < 3; ++i) {
        engine::Object& p = world.CreateObject("SpawnPoint");
        p.transform().SetPosition(points[i]);
        // Turns of 0, 90 and 180 degrees tell the points apart, so a copy that took another
        // point's rotation is noticed.
        p.transform().SetRotation(
            glm::angleAxis(glm::radians(90.0f * static_cast<float>(i)), glm::vec3(0, 1, 0)));
        game->SpawnPoints.push_back(&p);
    }
    auto& spawner = world.CreateObject("EnemySpawnerSystem").AddComponent<EnemySpawnerSystem>();
    // The records have to be in place before OnInit, which reads the spawn points from them and
    // creates the copies.
    Tessam::InjectionsInstaller::Inject({&spawner}, {playerData, game});
    spawner.enemies = {&first, &second};
    spawner.OnInit();

    ASSERT_EQ(game->Enemies.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EnemyComponent& e = *game->Enemies[static_cast<std::size_t>(i)];
        EXPECT_NE(&e, &first);
        EXPECT_EQ(e.object().name(), "Goblin");
        EXPECT_EQ(e.StartingHealth(), 6);
        EXPECT_EQ(e.transform().position(), points[i]);
        EXPECT_EQ(e.SpawnPos, points[i]);
        // The dot of two equal unit quaternions is 1; a copy turned 90 degrees away would give
        // about 0.71.
        EXPECT_NEAR(
            glm::dot(e.transform().rotation(), game->SpawnPoints[i]->transform().rotation()), 1.0f,
            1e-5f);
        ASSERT_NE(e.FSMComponent->machine(), nullptr);
        EXPECT_EQ(StateOf(e), StateType::EnemyIdle);
    }
}

// The spawner's template list stays empty throughout. That goes unnoticed while there are no
// points, and becomes std::out_of_range as soon as one point asks for a copy. SpawnEnemies is
// called directly for the second half because OnInit has already run.
TEST_F(EnemyTest, NoSpawnPointsNoEnemiesAndPointsWithoutATemplateAreAnAuthoringError) {
    auto& spawner = world.CreateObject("EnemySpawnerSystem").AddComponent<EnemySpawnerSystem>();
    Tessam::InjectionsInstaller::Inject({&spawner}, {playerData, game});
    spawner.OnInit();
    EXPECT_TRUE(game->Enemies.empty());
    game->SpawnPoints.push_back(&world.CreateObject("SpawnPoint"));
    EXPECT_THROW(spawner.SpawnEnemies(), std::out_of_range);
}

TEST_F(EnemyTest, AStandingEnemyLooksMadAndRunsOnceThePlayerComesNear) {
    PlayerComponent& hero = MakePlayer({0, 0, 10});
    EnemyComponent& enemy = Enemy({0, 0, 0});
    // Switched on first, so that the check below proves that Work turns it off and not merely that
    // it began that way.
    enemy.AngryEmoji->object().SetActive(true);
    enemy.FSMComponent->Work();
    EXPECT_TRUE(Shown(enemy.MadEmoji));
    EXPECT_FALSE(Shown(enemy.AngryEmoji));
    EXPECT_FALSE(BarShown(enemy));
    EXPECT_EQ(StateOf(enemy), StateType::EnemyIdle);

    // Exactly the trigger distance already counts as near.
    hero.transform().SetPosition({0, 0, enemyIdle->targetOffsetDistance});
    enemy.FSMComponent->Work();
    EXPECT_TRUE(BarShown(enemy));
    EXPECT_EQ(StateOf(enemy), StateType::RunToSquad);
    EXPECT_FALSE(enemy.isStaying);
}

// The give-up band includes both ends: 5, 7 and 10 turn the enemy back. Outside it the run goes
// on, at 12 as well as at 3, and at 1.5 the fight begins. A case at 3 is therefore nearer than the
// band and not a reason to give up.
TEST_F(EnemyTest, ARunningEnemyGivesUpInsideTheBandAndFightsWhenThePlayerIsClose) {
    struct Case {
        float playerDistance;
        StateType next;
        // Whether the run state still holds the player after the step. Both ways out of the run
        // let the target go.
        bool targetHeld;
    };
    // Band 5..10, fight within 1.5.
    const Case cases[] = {
        {run->minStoppingDistance, StateType::WalkBack, false},
        {run->maxStoppingDistance, StateType::WalkBack, false},
        {7.0f, StateType::WalkBack, false},
        {12.0f, StateType::RunToSquad, true},
        {3.0f, StateType::RunToSquad, true},
        {run->attackTransitionDistance, StateType::EnemyAttack, false},
    };
    PlayerComponent& hero = MakePlayer();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.playerDistance);
        EnemyComponent& enemy = Enemy({0, 0, c.playerDistance});
        enemy.FSMComponent->SetState(StateType::RunToSquad);
        // Set by hand so that its reset on the way back can be seen.
        enemy.isRunning = true;
        // The run state outlives the cases, so each one starts without a target and has to choose
        // the player afresh.
        run->targetCharacter = nullptr;
        enemy.FSMComponent->Work();
        EXPECT_EQ(StateOf(enemy), c.next);
        EXPECT_EQ(run->targetCharacter.get() == &hero, c.targetHeld);
        EXPECT_TRUE(Shown(enemy.AngryEmoji));
        EXPECT_FALSE(Shown(enemy.MadEmoji));
        if (c.next == StateType::WalkBack) {
            EXPECT_FALSE(enemy.isRunning);
        }
        world.Destroy(enemy.object());
        Frames(1);
        // No entry for the destroyed enemy may carry over into the next case.
        game->Enemies.clear();
    }
}

// The positions make the outcome independent of which member is picked. The close enemy is 1 from
// the player and about 1.41 from the farmer, both within 1.5, so it fights either one. The far
// enemy is 3 and about 3.16 away, too far to fight and nearer than the band, so it keeps running.
TEST_F(EnemyTest, TwoRunningEnemiesShareATargetUntilOneOfThemReachesTheFight) {
    MakePlayer();
    MakeWorker(CharacterType::Farmer, {1, 0, 0});
    EnemyComponent& close = Enemy({0, 0, 1});
    EnemyComponent& far = Enemy({0, 0, 3});
    close.FSMComponent->SetState(StateType::RunToSquad);
    far.FSMComponent->SetState(StateType::RunToSquad);

    far.FSMComponent->Work();
    CharacterComponent* shared = run->targetCharacter.get();
    ASSERT_NE(shared, nullptr);
    close.FSMComponent->Work();  // runs at the same member, and is close enough to fight
    EXPECT_EQ(StateOf(close), StateType::EnemyAttack);
    // Reaching the fight clears the target on the shared state, so the far enemy loses it too.
    EXPECT_EQ(run->targetCharacter.get(), nullptr);
    far.FSMComponent->Work();  // picks again
    EXPECT_NE(run->targetCharacter.get(), nullptr);
    EXPECT_EQ(StateOf(far), StateType::RunToSquad);
}

TEST_F(EnemyTest, AnEnemyWhoseTargetWalksOffWalksBackAndStandsLookingMad) {
    PlayerComponent& hero = MakePlayer({0, 0, 1});
    EnemyComponent& enemy = Enemy({0, 0, 0});
    enemy.FSMComponent->SetState(StateType::EnemyAttack);
    enemy.FSMComponent->Work();
    EXPECT_EQ(enemyAttack->targetCharacter.get(), &hero);
    EXPECT_EQ(StateOf(enemy), StateType::EnemyAttack);
    // The enemy has turned to the player on +Z; a dot above 0.999 allows an error of about 2.5
    // degrees.
    EXPECT_GT(glm::dot(enemy.transform().forward(), glm::vec3(0, 0, 1)), 0.999f);

    // Exactly this distance already ends the fight.
    hero.transform().SetPosition({0, 0, enemyAttack->targetOffsetDistance});
    enemy.FSMComponent->Work();
    EXPECT_EQ(StateOf(enemy), StateType::WalkBack);
    EXPECT_EQ(enemyAttack->targetCharacter.get(), nullptr);

    // Out of the idle state's reach, so that the enemy stays standing once it is back and does not
    // start a new run.
    hero.transform().SetPosition({0, 0, 30});
    // The enemy's spawn point is the origin, so z is its distance from home. A tenth beyond the
    // arrival distance it still walks; at the distance itself it has arrived.
    enemy.transform().SetPosition({0, 0, EnemyWalkBackState::kArrivalDistance + 0.1f});
    enemy.FSMComponent->Work();
    EXPECT_EQ(StateOf(enemy), StateType::WalkBack);
    enemy.transform().SetPosition({0, 0, EnemyWalkBackState::kArrivalDistance});
    enemy.FSMComponent->Work();
    EXPECT_EQ(StateOf(enemy), StateType::EnemyIdle);
    // The faces are set by the idle state's own Work, so it gets one step after the switch.
    enemy.FSMComponent->Work();
    EXPECT_TRUE(Shown(enemy.MadEmoji));
    EXPECT_FALSE(Shown(enemy.AngryEmoji));
}

TEST_F(EnemyTest, AFightersInactiveTargetLeavesTheSquadAndTheEnemyStandsAgain) {
    MakePlayer({0, 0, 1});
    WorkerComponent& farmer = MakeWorker(CharacterType::Farmer, {1, 0, 0});
    EnemyComponent& enemy = Enemy({0, 0, 0});
    enemy.FSMComponent->SetState(StateType::EnemyAttack);
    // Chosen by hand, because the player stands just as near and could have been picked instead.
    enemyAttack->targetCharacter = &farmer;
    farmer.object().SetActive(false);
    enemy.FSMComponent->Work();
    EXPECT_EQ(StateOf(enemy), StateType::EnemyIdle);
    // The player counts among the Workers, so removing the farmer takes the list from two to one.
    ASSERT_EQ(game->Workers.size(), 1u);
    EXPECT_EQ(game->Workers[0]->Type, CharacterType::Player);
}

TEST_F(EnemyTest, TwoSwordHitsKillAnEnemyOfHealthTwoAndItLeavesForGood) {
    MakePlayer({0, 0, 30});
    // The roster's death handler is the one that takes a dead enemy away.
    auto& roster = world.CreateObject("WorkersHiringSystem").AddComponent<WorkersHiringSystem>();
    Tessam::InjectionsInstaller::Inject({&roster}, {playerData, game});
    roster.OnInit();
    EnemyComponent& enemy = Enemy({0, 0, 0}, 2);
    // The Ref turns empty when the enemy is destroyed. The plain reference must not be used after
    // the hits.
    engine::Ref<EnemyComponent> ref = &enemy;
    engine::Object& sword = world.CreateObject("Sword");
    // Far from the enemy at first, so that nothing is hit before the loop begins.
    sword.transform().SetPosition({20, 0, 0});
    sword.AddComponent<engine::BoxCollider>().isTrigger = true;
    sword.AddComponent<ToolComponent>().forType = InteractablesType::Enemy;
    Frames(2);
    // The sword goes in and out again, so each pass is a contact of its own and takes one of the
    // two points.
    for (int hit = 0; hit < 2; ++hit) {
        sword.transform().SetPosition({0, 0, 0});
        Frames(2);
        sword.transform().SetPosition({20, 0, 0});
        Frames(2);
    }
    EXPECT_TRUE(game->Enemies.empty());
    EXPECT_FALSE(ref);
}

// The face offers the enemy as a target but holds no health: both damage calls must throw. Damage
// reaches an enemy through its character, as in the sword test above.
TEST_F(EnemyTest, TheEnemysWorkFaceIsAlwaysReadyAndTakesNoHitsItself) {
    EnemyResourceComponent face;
    EXPECT_EQ(face.Type(), InteractablesType::Enemy);
    EXPECT_TRUE(face.CanInteract());
    EXPECT_THROW(face.TakeDamage(nullptr), std::logic_error);
    EXPECT_THROW(face.Destruct(nullptr), std::logic_error);
}

}  // namespace enemy_test
}  // namespace characters_test

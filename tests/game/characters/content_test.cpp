/*
 * Loads the shipped character templates, state assets and scenes through the resource system and
 * checks that their data fits what the character code expects. The fixture registers the game's
 * types and points the loader at the content directory. The tests then copy templates into the
 * world, initialise them as a spawner would and read back numbers, tools, clips and states. Some
 * of them also run frames, so that animation events really switch tool colliders on and off. Two
 * tests end by scanning the engine log, where an entry above Info level counts as a failure.
 */
#include <gtest/gtest.h>

#include <set>

#include "character_fixture.h"
#include "engine/animation/animator.h"
#include "engine/content/resources.h"
#include "game/characters/collision_listener_component.h"
#include "game/characters/enemy_resource_component.h"
#include "game/characters/health_bar_view.h"
#include "game/register_types.h"

namespace characters_test {
namespace characters_content_test {

class CharacterContent : public CharacterWorld {
protected:
    void SetUp() override {
        // Types and content root are set before the base fixture's setup and before a test loads
        // its first template, because loading needs both.
        game::RegisterTypes();
        engine::Resources::SetContentRoot(HAMLET_DEFAULT_CONTENT_DIR);
        CharacterWorld::SetUp();
    }

    // The template's copy, set up as its creator would.
    CharacterComponent& Create(const std::string& path, glm::vec3 at = {0, 0, 0}) {
        // glm's quaternion constructor takes w first, so (1, 0, 0, 0) is no rotation.
        engine::Object& o =
            world.Instantiate(engine::Resources::LoadTemplate(path), at, glm::quat(1, 0, 0, 0));
        auto* c = o.GetComponent<CharacterComponent>();
        EXPECT_NE(c, nullptr);
        // The character gets its player data first and its state machine is started on the game
        // afterwards; the tests read health, tool and current state only once both are done.
        c->InitCharacter(playerData);
        EXPECT_NE(c->FSMComponent.get(), nullptr);
        c->FSMComponent->Init(game);
        return *c;
    }
};

TEST_F(CharacterContent, EveryStateAssetHoldsTheKeyOfItsKind) {
    struct Case {
        const char* path;
        StateType key;
    };
    const Case cases[] = {
        {"states/Idle", StateType::Idle},
        {"states/Moving", StateType::Moving},
        {"states/Harvest", StateType::Harvesting},
        {"states/Chase", StateType::Chase},
        {"states/Cutting", StateType::Cut},
        {"states/Attack", StateType::Attack},
        {"states/EnemyIdle", StateType::EnemyIdle},
        {"states/RunToSquad", StateType::RunToSquad},
        {"states/EnemyAttack", StateType::EnemyAttack},
        {"states/Dying", StateType::Dying},
        {"states/EnemyWalkBack", StateType::WalkBack},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        auto state = engine::Resources::Load<CharacterState>(c.path);
        // An ASSERT, since the next line reads through the pointer; it ends the whole test, so the
        // paths after a missing asset are not tried.
        ASSERT_NE(state, nullptr);
        EXPECT_EQ(state->Type(), c.key);
    }
}

TEST_F(CharacterContent, TheSquadTemplatesCarryTheirKindsNumbersToolsAndStates) {
    struct Case {
        const char* path;
        CharacterType type;
        int health, capacity;
        // An empty optional means that the template must have no tool at all, as for the Carrier.
        std::optional<InteractablesType> tool;
        // The exact set among the six squad states tried below: one missing from the set must be
        // missing from the character too.
        std::set<StateType> states;
    };
    using S = StateType;
    const Case cases[] = {
        {"templates/characters/Player",
         CharacterType::Player,
         10,
         10,
         InteractablesType::Culture,
         {S::Idle, S::Moving, S::Harvesting}},
        {"templates/characters/Farmer",
         CharacterType::Farmer,
         5,
         5,
         InteractablesType::Culture,
         {S::Idle, S::Moving, S::Chase, S::Harvesting}},
        {"templates/characters/Carrier",
         CharacterType::Carrier,
         5,
         25,
         std::nullopt,
         {S::Idle, S::Moving, S::Chase}},
        {"templates/characters/Woodcutter",
         CharacterType::Woodcutter,
         5,
         5,
         InteractablesType::Resource,
         {S::Idle, S::Moving, S::Chase, S::Cut}},
        {"templates/characters/Soldier",
         CharacterType::Soldier,
         5,
         0,
         InteractablesType::Enemy,
         {S::Idle, S::Moving, S::Chase, S::Attack}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        CharacterComponent& character = Create(c.path);
        EXPECT_EQ(character.Type, c.type);
        EXPECT_EQ(character.StartingHealth(), c.health);
        EXPECT_EQ(character.InventoryCapacity, c.capacity);
        // Comparing two booleans checks both directions: the Player has the tag, and the other
        // four must not have it.
        EXPECT_EQ(character.object().tag() == "Player", c.type == CharacterType::Player);
        EXPECT_NE(character.GetComponent<CollisionListenerComponent>(), nullptr);
        ASSERT_NE(character.Collider.get(), nullptr);
        EXPECT_TRUE(character.Collider->isTrigger);
        EXPECT_NE(character.Agent.get(), nullptr);
        ASSERT_NE(character.Animator.get(), nullptr);
        // All four clips are required of each kind, even where its states leave one out: the
        // Carrier has neither Cut nor Attack but still needs both clips.
        for (const char* name : {"Idle", "Running", "Cutting", "Attack"}) {
            EXPECT_TRUE(character.Animator->HasState(name)) << name;
        }
        for (S s : {S::Idle, S::Moving, S::Harvesting, S::Chase, S::Cut, S::Attack}) {
            // For the Carrier, Chase gives count 1 and must be found, while Harvesting gives 0 and
            // must not be.
            EXPECT_EQ(character.FSMComponent->FindAvailableState(s), c.states.count(s) == 1);
        }
        EXPECT_EQ(character.FSMComponent->GetState(), S::Idle);
        if (c.tool) {
            ASSERT_TRUE(character.Tool);
            EXPECT_EQ(character.Tool->forType, *c.tool);
            EXPECT_EQ(character.Tool->Owner(), &character);
            ASSERT_NE(character.Tool->ToolCollider(), nullptr);
            // The collider has to start switched off; the swing clip's events turn it on later.
            EXPECT_FALSE(character.Tool->ToolCollider()->enabled());
        } else {
            EXPECT_FALSE(character.Tool);
        }
        // The bar over the head follows the health.
        ASSERT_TRUE(character.HealthProgressBar);
        EXPECT_NE(character.HealthProgressBar->GetComponent<HealthBarView>(), nullptr);
        // One hit takes one point, so a Farmer's bar goes from 5/5 to 4/5 = 0.8 and the Player's
        // to 9/10 = 0.9.
        character.TakeDamage();
        EXPECT_FLOAT_EQ(character.HealthProgressBar->fillAmount(),
                        float(c.health - 1) / float(c.health));
        Frames(40);  // the idle clip's events find their handler
    }
    for (const engine::LogEntry& e : engine::Log::Entries()) {
        EXPECT_EQ(e.level, engine::LogLevel::Info) << e.message;
    }
}

TEST_F(CharacterContent, TwoFarmersShareTheirStateAssets) {
    CharacterComponent& a = Create("templates/characters/Farmer", {0, 0, 0});
    CharacterComponent& b = Create("templates/characters/Farmer", {1, 0, 0});
    const auto& sa = a.FSMComponent->states;
    const auto& sb = b.FSMComponent->states;
    // Equal sizes are asserted first so that one index is valid in both lists.
    ASSERT_EQ(sa.size(), sb.size());
    for (std::size_t i = 0; i < sa.size(); ++i) EXPECT_EQ(sa[i], sb[i]);
}

TEST_F(CharacterContent, TheSwingClipsSwitchTheToolOnOnceEachLoop) {
    struct Case {
        const char* path;
        const char* clip;
    };
    const Case cases[] = {
        {"templates/characters/Farmer", "Cutting"},
        {"templates/characters/Woodcutter", "Cutting"},
        {"templates/characters/Soldier", "Attack"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        CharacterComponent& character = Create(c.path, {5, 0, 5});
        character.Animator->Play(c.clip);
        engine::Collider& tool = *character.Tool->ToolCollider();
        int switchedOn = 0;
        // Starting from the collider's present state means that only a change from off to on
        // counts, not a collider that is already on.
        bool was = tool.enabled();
        for (int i = 0; i < 120; ++i) {  // 2.4 s
            Frames(1);
            if (tool.enabled() && !was) ++switchedOn;
            was = tool.enabled();
        }
        // This is a floor for both loop lengths: 2.4 / 0.8 gives 3 swings and 2.4 / 0.6 gives 4.
        EXPECT_GE(switchedOn, 3);  // one a swing: 0.8 s and 0.6 s loops
        character.Animator->Play("Running");
        // At 0.02 s a frame this is 0.6 s of running, after which the collider must be off even if
        // the swing was cut short while it was on.
        Frames(30);
        EXPECT_FALSE(tool.enabled());  // walking never hits
    }
    for (const engine::LogEntry& e : engine::Log::Entries()) {
        EXPECT_EQ(e.level, engine::LogLevel::Info) << e.message;
    }
}

TEST_F(CharacterContent, TheEnemyTemplateCarriesItsClubFacesBarAndFourBehaviours) {
    MakePlayer({0, 0, 30});
    CharacterComponent& enemy = Create("templates/characters/Enemy", {0, 0, 0});
    enemy.FSMComponent->Init(game);
    // Create returns the base type, so the cast is what proves that the template carries the
    // enemy's own class.
    EXPECT_NE(dynamic_cast<EnemyComponent*>(&enemy), nullptr);
    EXPECT_EQ(enemy.Type, CharacterType::Enemy);
    EXPECT_EQ(enemy.StartingHealth(), 6);
    auto* face = enemy.GetComponent<EnemyResourceComponent>();
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->Type(), InteractablesType::Enemy);
    EXPECT_EQ(enemy.GetComponent<CollisionListenerComponent>(), nullptr);
    ASSERT_TRUE(enemy.Tool);
    // The two sides mirror each other: the enemy's tool is for Characters, while its resource
    // component reports Enemy, the type the Soldier's tool is for.
    EXPECT_EQ(enemy.Tool->forType, InteractablesType::Characters);
    EXPECT_FALSE(enemy.Tool->ToolCollider()->enabled());
    ASSERT_TRUE(enemy.MadEmoji);
    ASSERT_TRUE(enemy.AngryEmoji);
    ASSERT_TRUE(enemy.HealthProgressBar);
    for (const char* name : {"EnemyIdle", "Running", "Attack"}) {
        EXPECT_TRUE(enemy.Animator->HasState(name)) << name;
    }
    for (StateType s : {StateType::EnemyIdle, StateType::RunToSquad, StateType::EnemyAttack,
                        StateType::WalkBack}) {
        EXPECT_TRUE(enemy.FSMComponent->FindAvailableState(s));
    }
    EXPECT_EQ(enemy.FSMComponent->GetState(), StateType::EnemyIdle);

    // Standing far from the player: mad, the bar hidden. Its swing switches the club on.
    enemy.FSMComponent->Work();
    EXPECT_TRUE(enemy.MadEmoji->object().activeSelf());
    EXPECT_FALSE(enemy.AngryEmoji->object().activeSelf());
    // The object switched off is the parent of the fill, so the template must keep the fill under
    // a holder of its own.
    EXPECT_FALSE(enemy.HealthProgressBar->transform().parent()->object().activeSelf());
    enemy.Animator->Play("Attack");
    bool switchedOn = false;
    // Stops at the first frame with the collider on, because a later frame of the same swing may
    // have switched it off again; the limit is 40 frames, or 0.8 s.
    for (int i = 0; i < 40 && !switchedOn; ++i) {
        Frames(1);
        switchedOn = enemy.Tool->ToolCollider()->enabled();
    }
    EXPECT_TRUE(switchedOn);
}

TEST_F(CharacterContent, TheEnemyBehavioursGiveUpOnlyPastTheDistanceThatStartedTheRun) {
    auto idle = engine::Resources::Load<EnemyIdleState>("states/EnemyIdle");
    auto run = engine::Resources::Load<RunToSquadState>("states/RunToSquad");
    auto fight = engine::Resources::Load<EnemyAttackState>("states/EnemyAttack");
    ASSERT_TRUE(idle && run && fight);
    // A run that starts inside the give-up band would end in the frame it began.
    EXPECT_LT(idle->targetOffsetDistance, run->minStoppingDistance);
    // The attack distance must lie below the give-up band, so that a closing enemy can reach it
    // without leaving the run.
    EXPECT_LT(run->attackTransitionDistance, run->minStoppingDistance);
    EXPECT_LE(run->minStoppingDistance, run->maxStoppingDistance);
    // Strictly greater, so a fight begun at the transition distance starts inside its own limit:
    // with a transition at 1.5, a fight distance of 1.5 fails and 1.6 passes.
    EXPECT_GT(fight->targetOffsetDistance, run->attackTransitionDistance);
}

TEST_F(CharacterContent, TheShowcaseSceneAndEveryCharacterAssetLoadCleanly) {
    const auto errors = engine::Resources::CheckAll();
    // Each error becomes a failure of its own, so one run lists them all; an empty result passes.
    for (const std::string& e : errors) ADD_FAILURE() << e;
}

}  // namespace characters_content_test
}  // namespace characters_test

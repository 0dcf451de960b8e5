/*
 * Drives the squad's foreman through signals and a simulated touch, and checks which state each
 * member ends up in. Contacts dispatched as signals collect in the foreman's pool; the end of a
 * touch turns them into work, and the start of one ends work under way. The fixture injects the
 * game and player records, calls OnInit, and lets a Ticker run OnUpdate as frames pass. The tests
 * then read back states, facings, follow offsets and the pool. A contact has to be dispatched
 * before the touch ends for that stop to act on it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "character_fixture.h"
#include "game/characters/state_changer_system.h"
#include "game/model/game_signals.h"

namespace characters_test {
namespace state_changer_test {

// The foreman with the records a game state would inject, ticked every frame.
class Foreman : public StateChangerSystem {
public:
    // Fills the inherited fields game and player. This has to happen before OnInit, which is the
    // order SetUp keeps.
    void Inject(std::shared_ptr<GameData> g, std::shared_ptr<PlayerData> p) {
        game = std::move(g);
        player = std::move(p);
    }
};

class StateChangerTest : public CharacterWorld {
protected:
    // The base SetUp comes first because the world and both records used below come from it.
    void SetUp() override {
        CharacterWorld::SetUp();
        engine::Object& o = world.CreateObject("StateChangerSystem");
        foreman = &o.AddComponent<Foreman>();
        foreman->Inject(game, playerData);
        foreman->OnInit();
        // The ticker sits on the foreman's own object, so destroying that object ends the ticking
        // together with the system.
        o.AddComponent<Ticker>().tick = [this] { foreman->OnUpdate(); };
    }

    // The handler runs inside Dispatch: tests read the pool right after this call, with no frame
    // in between.
    void Contact(InteractablesComponent& target, CharacterComponent& c) {
        engine::Signals::Get<OnObjectCollideSignal>().Dispatch(&target, &c);
    }
    void Leave(InteractablesComponent& target, CharacterComponent& c) {
        engine::Signals::Get<OnObjectExitColliderSignal>().Dispatch(&target, &c);
    }
    // The finger goes down: the squad walks, and contacts wait for the stop.
    void Walk() {
        touch.Down();
        Frames(1);
    }
    // The touch ends; the next physics step lets the foreman assign the work.
    void Stop() {
        touch.Up();
        Frames(2);
    }

    // Not owned: the component belongs to its object in the world, and the pointer dangles once
    // that object is destroyed.
    Foreman* foreman = nullptr;
};

// The places behind the player: room for everybody, none ahead of him or level with him,
// and a squad of ten within three rings.
TEST(FollowPlaces, EveryFollowerHasRoomOfItsOwnBehindThePlayer) {
    struct Case {
        std::size_t count;
        float outermost;  // [spacings] the farthest ring used
    };
    // The counts sit on both sides of each ring filling up. Rings hold 3, 6 and 9 places, so they
    // are full at 3, 9 and 18 followers, and the 4th, 10th and 19th each open a new ring.
    const Case cases[] = {{1, 1}, {3, 1}, {4, 2}, {9, 2}, {10, 3}, {18, 3}, {19, 4}};
    const float spacing = 1.2f;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " followers");
        float farthest = 0.0f;
        for (std::size_t i = 0; i < c.count; ++i) {
            const glm::vec3 a = StateChangerSystem::PlaceOffset(i, c.count, spacing);
            EXPECT_EQ(a.y, 0.0f);
            EXPECT_GE(glm::length(a), spacing - 1e-4f) << "clear of the player";
            // At a spacing of 1.2 every z must be below -0.12, so a place exactly level with the
            // player fails too.
            EXPECT_LT(a.z, -0.1f * spacing) << "behind a player facing +z";
            farthest = std::max(farthest, glm::length(a));
            for (std::size_t j = 0; j < i; ++j) {
                const glm::vec3 b = StateChangerSystem::PlaceOffset(j, c.count, spacing);
                // Neighbours may stand slightly closer than one spacing: 0.85 * 1.2 = 1.02 is the
                // least distance allowed between two places.
                EXPECT_GE(glm::distance(a, b), 0.85f * spacing) << i << " and " << j;
            }
        }
        // For 10 followers the farthest place must lie on ring 3, at 3 * 1.2 = 3.6 from the
        // player.
        EXPECT_NEAR(farthest, c.outermost * spacing, 1e-3f);
    }
}

// Followers in a line with the player stand at one angle from it: they are matched to
// places by their numbers, not by the roster's order, which a sort may keep or not as its
// library likes.
TEST_F(StateChangerTest, FollowersInALineWithThePlayerTakeTheSamePlacesInAnyRosterOrder) {
    MakePlayer({0, 0, 0});
    std::vector<WorkerComponent*> line;
    for (float behind : {2.0f, 3.0f, 4.0f, 5.0f})
        line.push_back(&MakeWorker(CharacterType::Farmer, {0, 0, -behind}));
    // Regroups the squad, then reads the offsets in the fixed order of line, not of the roster.
    // Two results can therefore be compared worker by worker even after the roster is reordered.
    const auto places = [&] {
        foreman->GatherSquad(false);
        std::vector<glm::vec3> out;
        for (const WorkerComponent* w : line) out.push_back(w->FollowOffset);
        return out;
    };
    const std::vector<glm::vec3> listed = places();
    std::reverse(game->Workers.begin() + 1, game->Workers.end());  // the player stays first
    // Compared without a tolerance: the same worker must get the very same place, not merely one
    // close to it.
    EXPECT_EQ(places(), listed);
}

TEST_F(StateChangerTest, TheWorkTableHasAStateForEveryKindButTheSquadsOwn) {
    // The whole map is compared, so an extra entry fails just as a missing one does. Characters
    // has no entry, which is why touching a squad member starts no work.
    const std::map<InteractablesType, StateType> expected{
        {InteractablesType::Culture, StateType::Harvesting},
        {InteractablesType::Resource, StateType::Cut},
        {InteractablesType::Enemy, StateType::Attack},
    };
    EXPECT_EQ(foreman->WorkTable(), expected);
}

// The limit is bracketed from both sides, along x for one worker and z for the other, so the
// distance must count in either direction. The player is in the roster as well and must not be
// sent chasing.
TEST_F(StateChangerTest, TheLeashHoldsAt1p3AndPullsAt1p4) {
    auto& player = MakePlayer({0, 0, 0});
    auto& near = MakeWorker(CharacterType::Farmer, {1.3f, 0, 0});
    auto& far = MakeWorker(CharacterType::Carrier, {0, 0, 1.4f});
    Frames(1);
    EXPECT_EQ(StateOf(near), StateType::Idle);
    EXPECT_EQ(StateOf(far), StateType::Chase);
    EXPECT_EQ(StateOf(player), StateType::Idle);
}

TEST_F(StateChangerTest, AStopAssignsTheMatchingWorkersAndStandsTheRest) {
    struct Case {
        const char* what;
        InteractablesType kind;
        int carried;  // of 10
        StateType player, farmer, woodcutter, soldier, carrier;
    };
    using S = StateType;
    // Room is judged against a capacity of 10: 9 carried still allows work, 10 and 12 do not.
    // Enemies are fought whatever is carried. The player joins the farmer on a field but neither
    // cuts nor attacks.
    const Case cases[] = {
        {"a field, room left", InteractablesType::Culture, 9, S::Harvesting, S::Harvesting, S::Idle,
         S::Idle, S::Idle},
        {"a field, inventory full", InteractablesType::Culture, 10, S::Idle, S::Idle, S::Idle,
         S::Idle, S::Idle},
        {"a tree, room left", InteractablesType::Resource, 0, S::Idle, S::Idle, S::Cut, S::Idle,
         S::Idle},
        {"a tree, inventory full", InteractablesType::Resource, 12, S::Idle, S::Idle, S::Idle,
         S::Idle, S::Idle},
        {"an enemy, inventory full", InteractablesType::Enemy, 10, S::Idle, S::Idle, S::Idle,
         S::Attack, S::Idle},
        {"one of the squad", InteractablesType::Characters, 0, S::Moving, S::Moving, S::Moving,
         S::Moving, S::Moving},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game->Workers.clear();
        playerData->CurrentResourceCount = c.carried;
        auto& player = MakePlayer({0, 0, 0});
        auto& farmer = MakeWorker(CharacterType::Farmer, {0.5f, 0, 0});
        auto& woodcutter = MakeWorker(CharacterType::Woodcutter, {-0.5f, 0, 0});
        auto& soldier = MakeWorker(CharacterType::Soldier, {0, 0, 0.5f});
        auto& carrier = MakeWorker(CharacterType::Carrier, {0, 0, -0.5f});
        // Everybody starts in Moving, so an expected Idle can only come from a switch made by the
        // foreman, and a remaining Moving shows that it left the squad alone.
        for (const auto& m : game->Workers) m->FSMComponent->SetState(StateType::Moving);
        auto& target = MakeTarget(c.kind, {0, 0, 3});
        // The farmer makes the contact for every kind of target, yet the woodcutter must cut the
        // tree and the soldier fight the enemy: work goes to whoever matches the target, not to
        // whoever touched it.
        Contact(target, farmer);

        Stop();
        EXPECT_EQ(StateOf(player), c.player);
        EXPECT_EQ(StateOf(farmer), c.farmer);
        EXPECT_EQ(StateOf(woodcutter), c.woodcutter);
        EXPECT_EQ(StateOf(soldier), c.soldier);
        EXPECT_EQ(StateOf(carrier), c.carrier);
        // The stop uses up the contact even when nobody could take the work.
        EXPECT_TRUE(foreman->Pool().empty());
        // The frame after these calls lets the old squad and target go before the next case builds
        // its own.
        for (const auto& m : game->Workers) engine::Destroy(m->object());
        engine::Destroy(target.object());
        Frames(1);
    }
}

TEST_F(StateChangerTest, AWorkerSwitchedIntoWorkTurnsUprightToFaceTheTarget) {
    struct Case {
        const char* what;
        glm::vec3 target;  // from the woodcutter, who starts facing +Z
        glm::vec3 facing;  // its forward after the switch
    };
    // Only the horizontal part of the offset gives the facing: (-3, 6, 0) turns the worker to (-1,
    // 0, 0). Straight below, that part is zero and gives no direction, so the worker keeps facing
    // +Z.
    const Case cases[] = {
        {"ahead on the ground", {0, 0, 5}, {0, 0, 1}},
        {"to the right and below its feet", {4, -0.1f, 0}, {1, 0, 0}},
        {"to the left and high up", {-3, 6, 0}, {-1, 0, 0}},
        {"right under it: the pivot of the field it stands on", {0, -0.1f, 0}, {0, 0, 1}},
    };
    MakePlayer({0, 0, 0});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One metre from the player keeps the woodcutter inside the leash; farther out it would be
        // sent to Chase instead of Cut.
        auto& woodcutter = MakeWorker(CharacterType::Woodcutter, {1, 0.1f, 0});
        auto& tree =
            MakeTarget(InteractablesType::Resource, woodcutter.transform().position() + c.target);
        Contact(tree, woodcutter);
        Stop();
        ASSERT_EQ(StateOf(woodcutter), StateType::Cut);
        const glm::vec3 f = woodcutter.transform().forward();
        // The body's own up axis shows any tilt. Looking straight at the target 6 m up would tip
        // it over, and up.y would fall well below 1.
        const glm::vec3 up = woodcutter.transform().rotation() * glm::vec3(0, 1, 0);
        EXPECT_NEAR(glm::distance(f, c.facing), 0.0f, 1e-4f) << f.x << " " << f.y << " " << f.z;
        EXPECT_NEAR(up.y, 1.0f, 1e-4f) << "upright";
        // The roster is not cleared between these cases, so the used pair is switched off. The
        // touch then goes down again to give the next Stop a touch to end.
        woodcutter.object().SetActive(false);
        tree.object().SetActive(false);
        touch.Down();
        Frames(1);
    }
}

TEST_F(StateChangerTest, PendingContactsAreReplacedByTheLatestAndDroppedOnAnyExit) {
    auto& player = MakePlayer({0, 0, 0});
    auto& farmer = MakeWorker(CharacterType::Farmer, {0.5f, 0, 0});
    auto& tree = MakeTarget(InteractablesType::Resource, {3, 0, 0});
    auto& field = MakeTarget(InteractablesType::Culture, {-3, 0, 0});
    // With the finger down the contacts stay pending, so the pool can be inspected before any work
    // is assigned.
    Walk();

    // A tree, then a field: only the field is pending.
    Contact(tree, farmer);
    // The pool keeps one entry per character, so a second contact overwrites the first instead of
    // queueing behind it.
    Contact(field, farmer);
    ASSERT_EQ(foreman->Pool().size(), 1u);
    EXPECT_EQ(foreman->Pool()[0].resource.get(), &field);

    // Brushing past the tree into the field: the field is pending, and leaving the tree,
    // not the field, still drops the entry.
    Contact(tree, player);
    Contact(field, player);
    ASSERT_EQ(foreman->Pool().size(), 2u);
    Leave(tree, player);
    ASSERT_EQ(foreman->Pool().size(), 1u);
    EXPECT_EQ(foreman->Pool()[0].character.get(), &farmer);

    Stop();
    EXPECT_EQ(StateOf(farmer), StateType::Harvesting);
    // The player's own entry was dropped above; it harvests because the farmer's contact with the
    // field serves both.
    EXPECT_EQ(StateOf(player), StateType::Harvesting);
}

TEST_F(StateChangerTest, ContactsThatCannotBeWorkedAreDroppedWithoutEffect) {
    struct Case {
        const char* what;
        bool ready;
        bool destroyTarget;
        glm::vec3 farmerAt;
        StateType farmerState;
    };
    const Case cases[] = {
        {"a target that cannot be worked now", false, false, {0.5f, 0, 0}, StateType::Idle},
        {"a destroyed target", true, true, {0.5f, 0, 0}, StateType::Idle},
        // The leash sends the worker to Chase first: it is busy when its contact comes up.
        {"a worker 2 m from the player", true, false, {2, 0, 0}, StateType::Chase},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game->Workers.clear();
        MakePlayer({0, 0, 0});
        auto& farmer = MakeWorker(CharacterType::Farmer, c.farmerAt);
        auto& field = MakeTarget(InteractablesType::Culture, {0, 0, 3});
        field.ready = c.ready;
        Walk();
        Contact(field, farmer);
        // Destroyed after its contact is pending, so the foreman comes upon the missing target
        // only when the touch ends.
        if (c.destroyTarget) engine::Destroy(field.object());
        Stop();
        EXPECT_EQ(StateOf(farmer), c.farmerState);
        // The player must not start on the field by itself, even in the last case, where the field
        // is ready and only the worker that touched it is busy.
        EXPECT_EQ(StateOf(*game->Player), StateType::Idle);
        EXPECT_TRUE(foreman->Pool().empty());
    }
}

TEST_F(StateChangerTest, ATouchBeginningEndsTheWorkAndSwitchesEveryToolOff) {
    auto& player = MakePlayer({0, 0, 0});
    auto& farmer = MakeWorker(CharacterType::Farmer, {0.5f, 0, 0});
    auto& chaser = MakeWorker(CharacterType::Woodcutter, {0, 0, 1});
    player.FSMComponent->SetState(StateType::Harvesting);
    farmer.FSMComponent->SetState(StateType::Harvesting);
    chaser.FSMComponent->SetState(StateType::Chase);
    // The chaser's tool is switched on as well: its state must survive the touch, but its tool
    // must still go off.
    for (const auto& m : game->Workers) m->Tool->EnableTool(true);

    touch.Down();
    Frames(1);
    EXPECT_EQ(StateOf(player), StateType::Idle);
    EXPECT_EQ(StateOf(farmer), StateType::Idle);
    EXPECT_EQ(StateOf(chaser), StateType::Chase);
    for (const auto& m : game->Workers) EXPECT_FALSE(m->Tool->ToolCollider()->enabled());
}

TEST_F(StateChangerTest, OnWorkDoneReleasesTheSquadAndTheEnemies) {
    auto& player = MakePlayer({0, 0, 0});
    auto& a = MakeWorker(CharacterType::Woodcutter, {0.5f, 0, 0});
    auto& b = MakeWorker(CharacterType::Woodcutter, {-0.5f, 0, 0});
    auto& farmer = MakeWorker(CharacterType::Farmer, {0, 0, 0.5f});
    auto& enemy = MakeEnemy({0, 0, 30});
    enemy.FSMComponent->SetState(StateType::EnemyAttack);
    auto& tree = MakeTarget(InteractablesType::Resource, {0, 0, 2});
    auto& field = MakeTarget(InteractablesType::Culture, {0, 0, -2});
    // The field's entry lies between the two tree entries, so dropping both of those must leave
    // the middle one in place.
    Contact(tree, a);
    Contact(field, farmer);
    Contact(tree, b);
    // States are set by hand because a Stop would assign the work and empty the pool, leaving no
    // pending contacts to check.
    a.FSMComponent->SetState(StateType::Cut);
    b.FSMComponent->SetState(StateType::Cut);
    farmer.FSMComponent->SetState(StateType::Harvesting);
    player.FSMComponent->SetState(StateType::Harvesting);

    // The tree used up: announced for every active character.
    for (CharacterComponent* c :
         std::vector<CharacterComponent*>{&player, &a, &b, &farmer, &enemy}) {
        engine::Signals::Get<OnWorkDoneSignal>().Dispatch(c, &tree);
    }
    // The player and farmer were harvesting, not cutting the tree, and are released all the same.
    for (const auto& m : game->Workers) EXPECT_EQ(StateOf(*m), StateType::Idle);
    EXPECT_EQ(StateOf(enemy), StateType::EnemyIdle);
    // Only the field's contact is still pending.
    ASSERT_EQ(foreman->Pool().size(), 1u);
    // Entries are dropped by target, not by character: the farmer went idle, yet its contact with
    // the field stays.
    EXPECT_EQ(foreman->Pool()[0].resource.get(), &field);
}

TEST_F(StateChangerTest, ADestroyedForemanHearsNoMoreContacts) {
    auto& player = MakePlayer({0, 0, 0});
    auto& field = MakeTarget(InteractablesType::Culture, {0, 0, 3});
    engine::Destroy(foreman->object());
    Frames(1);
    Contact(field, player);  // must not reach the freed system
    // Zero handlers means the foreman unsubscribed when it was destroyed, and that nothing else in
    // this world listens to the signal.
    EXPECT_EQ(engine::Signals::Get<OnObjectCollideSignal>().HandlerCount(), 0u);
}

}  // namespace state_changer_test
}  // namespace characters_test

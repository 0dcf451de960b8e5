// Trees, stones and fields taking hits from the squad's tools.

#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "economy_fixture.h"
#include "engine/navigation/nav_mesh_obstacle.h"
#include "engine/physics/collider.h"
#include "engine/render/particle_system.h"
#include "game/characters/character_component.h"
#include "game/characters/tool_component.h"
#include "game/economy/culture_component.h"
#include "game/economy/resource_component.h"
#include "game/economy/resource_system.h"

namespace resources_test {

using economy_test::EconomyTest;
using economy_test::Listener;

// Builds characters with tools and resources made of pieces, then passes a tool's collider
// straight to OnTriggerEnter, so each call is exactly one contact. A hit sends the resource signal
// at once, while pickup flights, shaking and regrowth need Frames. Most tests have no
// ResourceSystem and only listen for the signal, so yields there are not limited by any capacity.
class Resources : public EconomyTest {
protected:
    // A character with a tool for `kind` held in its hand.
    ToolComponent& Character(const std::string& name, InteractablesType kind,
                             glm::vec3 at = {0, 0, 0}) {
        engine::Object& body = world->CreateObject(name);
        body.transform().SetPosition(at);
        auto& character = body.AddComponent<PlayerComponent>();
        engine::Object& hand =
            world->CreateObject(std::string(name).append("Tool"), &body.transform());
        hand.AddComponent<engine::BoxCollider>().isTrigger = true;
        auto& tool = hand.AddComponent<ToolComponent>();
        tool.forType = kind;
        tool.owner = character;
        return tool;
    }
    // The resource finds the tool again through this collider, so it must be the one on the tool's
    // own object, not one on the body.
    engine::Collider& ColliderOf(ToolComponent& tool) {
        return *tool.object().GetComponent<engine::Collider>();
    }
    // A resource with `pieces` pieces and, when `withPickup`, a pickup model child.
    template <class R>
    R& Resource(const std::string& name, InteractablesType kind, ResourceType yields, int pieces,
                bool withPickup = true) {
        engine::Object& o = world->CreateObject(name);
        // Apart from the characters and each other: the tests deliver the contacts.
        o.transform().SetPosition({0.0f, 0.0f, -20.0f * static_cast<float>(++placed)});
        // Inactive while it is put together, so that Start, which runs after the activation below,
        // finds the pieces, pickup and effect already assigned.
        o.SetActive(false);
        o.AddComponent<engine::BoxCollider>().isTrigger = true;
        o.AddComponent<engine::NavMeshObstacle>();
        auto& r = o.AddComponent<R>();
        r.type = kind;
        r.resourceType = yields;
        for (int i = 0; i < pieces; ++i) {
            engine::Object& piece =
                world->CreateObject(std::string("P").append(std::to_string(i)), &o.transform());
            // Pieces are stacked half a unit apart, and the list order is the order in which hits
            // remove them.
            piece.transform().SetLocalPosition({0.0f, 0.5f * static_cast<float>(i), 0.0f});
            r.modelParts.push_back(piece);
        }
        if (withPickup) {
            engine::Object& pickup = world->CreateObject("Pickup", &o.transform());
            // Hidden until a hit shows it, so a visible pickup later means a flight is under way.
            pickup.SetActive(false);
            r.resourceEffector = pickup;
        }
        engine::Object& chips = world->CreateObject("Chips", &o.transform());
        auto& effect = chips.AddComponent<engine::ParticleSystem>();
        // Otherwise the effect would start by itself and a playing effect would prove nothing
        // about the hit.
        effect.playOnAwake = false;
        r.effect = effect;
        o.SetActive(true);
        Frames(1);  // Start
        return r;
    }
    // Gives each resource its own spot 20 units further along; the test framework makes a new
    // fixture for each test, so it starts again from 0.
    int placed = 0;
    // Used pieces are hidden, not taken out of modelParts, so the list keeps its size and what is
    // left must be counted by active state.
    static int ActivePieces(const ResourceComponent& r) {
        int n = 0;
        for (const auto& p : r.modelParts) n += p->activeSelf() ? 1 : 0;
        return n;
    }
};

// Each hit on a tree of three gives one wood and hides one piece. The third uses it up: collider
// and obstacle go off, and every active character is told, including one whose tool is for another
// kind. After regrowth the pieces and the hit counter are back, but the obstacle stays off.
TEST_F(Resources, ATreeUsedUpTellsEveryActiveCharacterAndGrowsBackWithoutItsObstacle) {
    ToolComponent& axe = Character("Woodcutter", InteractablesType::Resource);
    Character("Player", InteractablesType::Culture);
    // Switched off, so it must be left out: three characters exist and two reports are expected.
    world->CreateObject("Resting").AddComponent<PlayerComponent>().object().SetActive(false);
    auto& tree =
        Resource<ResourceComponent>("Tree", InteractablesType::Resource, ResourceType::Wood, 3);
    Listener<AddResourceSignal, ResourceType> added;
    Listener<OnWorkDoneSignal, CharacterComponent*, InteractablesComponent*> done;
    engine::Signals::Get<OnWorkDoneSignal>().Subscribe<&decltype(done)::On>(done);

    // Two of three hits: the tree must still be usable and must not have reported anything.
    for (int hit = 0; hit < 2; ++hit) tree.OnTriggerEnter(ColliderOf(axe));
    EXPECT_EQ(done.count(), 0u);
    EXPECT_TRUE(tree.CanInteract());
    tree.OnTriggerEnter(ColliderOf(axe));

    ASSERT_EQ(added.count(), 3u);
    for (auto& [kind] : added.calls) EXPECT_EQ(kind, ResourceType::Wood);
    ASSERT_EQ(done.count(), 2u);  // the two active characters, not the resting one
    for (auto& [who, what] : done.calls) EXPECT_EQ(what, &tree);
    EXPECT_FALSE(tree.CanInteract());
    EXPECT_FALSE(tree.resourceCollider->enabled());
    EXPECT_FALSE(tree.obstacle->enabled());
    EXPECT_EQ(ActivePieces(tree), 0);

    // Steps of one second. The tree is still gone after 29 seconds and back by 31, which brackets
    // its default regrowth time without depending on the exact frame.
    Frames(29, 1.0);
    EXPECT_FALSE(tree.CanInteract());
    Frames(2, 1.0);
    EXPECT_TRUE(tree.CanInteract());
    EXPECT_EQ(tree.hitCounter, 0);
    EXPECT_EQ(ActivePieces(tree), 3);
    EXPECT_FALSE(tree.obstacle->enabled());
}

// A field shares the hit counting with a tree but differs at the end: it sends no work done signal
// and keeps its obstacle on. When it grows back it places one copy of its effect.
TEST_F(Resources, AFieldYieldsOneUnitPerPieceReportsNoWorkDoneAndGrowsBackWithItsEffect) {
    ToolComponent& sickle = Character("Farmer", InteractablesType::Culture);
    engine::Object& sparkle = world->CreateObject("Sparkle");
    sparkle.SetActive(false);
    auto& field =
        Resource<CultureComponent>("Field", InteractablesType::Culture, ResourceType::Wheat, 4);
    // Position, timer and effect are set after Start has run, so the field must read them when
    // they are used, not keep values from its start.
    field.transform().SetPosition({3, 0, 4});
    field.RespawnTimer = 10.0f;
    field.RespawnEffect = sparkle;
    field.RespawnEffectOffset = {0, 1, 0};
    field.transform().SetEulerAngles({0, 40, 0});
    Listener<AddResourceSignal, ResourceType> added;
    Listener<OnWorkDoneSignal, CharacterComponent*, InteractablesComponent*> done;

    for (int hit = 0; hit < 4; ++hit) field.OnTriggerEnter(ColliderOf(sickle));
    EXPECT_EQ(added.count(), 4u);
    EXPECT_EQ(done.count(), 0u);
    EXPECT_FALSE(field.CanInteract());
    EXPECT_TRUE(field.object().GetComponent<engine::NavMeshObstacle>()->enabled());
    // No shake: the field keeps its yaw through the hits.
    Frames(30);
    EXPECT_NEAR(field.transform().eulerAngles().y, 40.0f, 0.01f);

    // Eleven one-second steps come on top of the thirty frames above, enough to pass the 10 second
    // timer.
    Frames(11, 1.0);
    EXPECT_TRUE(field.CanInteract());
    EXPECT_EQ(ActivePieces(field), 4);
    int copies = 0;
    for (engine::Object* root : world->roots()) {
        // Copies keep the name of the template, so the template is skipped by address. The
        // expected place is the field plus its offset: (3, 0, 4) + (0, 1, 0) = (3, 1, 4).
        if (root->name() != "Sparkle" || root == &sparkle) continue;
        ++copies;
        EXPECT_NEAR(glm::distance(root->transform().position(), glm::vec3(3, 1, 4)), 0.0f, 1e-4f);
    }
    EXPECT_EQ(copies, 1);
}

// A hit needs the tool's forType to equal the target's type. A mismatch must leave everything
// alone: no unit, no counted hit and no tool effect.
TEST_F(Resources, OnlyAToolMeantForTheTargetsKindHitsIt) {
    struct Case {
        const char* what;
        InteractablesType target;
        InteractablesType tool;
        bool hits;
    };
    const Case cases[] = {
        {"a woodcutter's axe on a field", InteractablesType::Culture, InteractablesType::Resource,
         false},
        {"a sickle on a tree", InteractablesType::Resource, InteractablesType::Culture, false},
        {"an enemy's club on a tree", InteractablesType::Resource, InteractablesType::Characters,
         false},
        {"a sickle on a field", InteractablesType::Culture, InteractablesType::Culture, true},
        {"an axe on a stone", InteractablesType::Resource, InteractablesType::Resource, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string tag = std::to_string(n++);
        ToolComponent& tool = Character(std::string("C").append(tag), c.tool);
        engine::Object& sparks =
            world->CreateObject(std::string("Sparks").append(tag), &tool.transform());
        auto& hitEffect = sparks.AddComponent<engine::ParticleSystem>();
        hitEffect.playOnAwake = false;
        tool.HitEffect = hitEffect;
        // Every target is a CultureComponent, even those of type Resource, which shows that the
        // type field decides and not the class.
        auto& target = Resource<CultureComponent>(std::string("T").append(tag), c.target,
                                                  ResourceType::Stone, 2);
        Listener<AddResourceSignal, ResourceType> added;
        target.OnTriggerEnter(ColliderOf(tool));
        EXPECT_EQ(added.count(), c.hits ? 1u : 0u);
        EXPECT_EQ(target.hitCounter, c.hits ? 1 : 0);
        // This is the tool's own effect, separate from the chips of the target, and it too must
        // stay still on a mismatch.
        EXPECT_EQ(hitEffect.isPlaying(), c.hits);
    }
    // A collider without a tool (a character's own body) is no hit either.
    auto& tree =
        Resource<ResourceComponent>("Tree", InteractablesType::Resource, ResourceType::Wood, 2);
    engine::Object& body = world->CreateObject("Body");
    Listener<AddResourceSignal, ResourceType> added;
    tree.OnTriggerEnter(body.AddComponent<engine::BoxCollider>());
    EXPECT_EQ(added.count(), 0u);
}

// The resource does not learn whether the unit was taken: it sends the signal and loses a piece
// either way. With room for one, two hits store 1 wood but count 2 hits, leaving 3 - 2 = 1 piece.
TEST_F(Resources, AFullInventoryRefusesTheUnitButTheHitStillTakesAPiece) {
    // The real system is needed here to do the refusing.
    auto& inventory = System<ResourceSystem>();
    inventory.loadingInventory = {Record(ResourceType::Coin, 0), Record(ResourceType::Wood, 0)};
    inventory.OnInit();
    // Written directly, as there are no workers here to sum a capacity from.
    player->AllInventoryCapacity = 1;
    ToolComponent& axe = Character("Woodcutter", InteractablesType::Resource);
    auto& tree =
        Resource<ResourceComponent>("Tree", InteractablesType::Resource, ResourceType::Wood, 3);

    tree.OnTriggerEnter(ColliderOf(axe));
    tree.OnTriggerEnter(ColliderOf(axe));
    EXPECT_EQ(CountOf(ResourceType::Wood), 1);
    EXPECT_EQ(tree.hitCounter, 2);
    EXPECT_EQ(ActivePieces(tree), 1);
    EXPECT_TRUE(tree.modelParts[2]->activeSelf());  // pieces go in list order
    EXPECT_TRUE(tree.effect->isPlaying());
}

// Follows one flight by frame count: up to about 5 units high, then to the character who struck,
// where the pickup hides at half its size.
TEST_F(Resources, APickupFliesUpThenToTheCharacterAndHides) {
    ToolComponent& axe = Character("Woodcutter", InteractablesType::Resource, {6, 0, 0});
    auto& tree =
        Resource<ResourceComponent>("Tree", InteractablesType::Resource, ResourceType::Wood, 3);
    engine::Object& pickup = *tree.resourceEffector;
    EXPECT_EQ(pickup.transform().parent(), nullptr);  // detached at start

    tree.OnTriggerEnter(ColliderOf(axe));
    EXPECT_TRUE(pickup.activeSelf());
    Frames(30);  // the climb is over
    EXPECT_NEAR(pickup.transform().position().y, 5.0f, 0.3f);
    // Eighty frames after the hit the flight is over. Position and scale are read from the hidden
    // object, which keeps its last values.
    Frames(50);
    EXPECT_FALSE(pickup.activeSelf());
    EXPECT_NEAR(glm::distance(pickup.transform().position(), glm::vec3(6, 0, 0)), 0.0f, 1e-3f);
    EXPECT_NEAR(pickup.transform().localScale().x, 0.5f, 1e-3f);

    // A second hit during a flight starts over from the next piece.
    tree.OnTriggerEnter(ColliderOf(axe));
    // Well short of a full flight, so the next hit finds the pickup still in the air.
    Frames(10);
    tree.OnTriggerEnter(ColliderOf(axe));
    EXPECT_TRUE(pickup.activeSelf());
    // The same eighty frames suffice again, counted from the later hit.
    Frames(80);
    EXPECT_FALSE(pickup.activeSelf());
}

// The stone is put together by hand because Resource always adds an obstacle and an effect. Here
// both are absent along with the pickup, so a hit has to work with all three unset.
TEST_F(Resources, AResourceWithoutAPickupStillYieldsAndShakesBackUpright) {
    ToolComponent& axe = Character("Woodcutter", InteractablesType::Resource);
    engine::Object& stoneObject = world->CreateObject("Stone");
    stoneObject.transform().SetPosition({0, 0, -30});
    stoneObject.transform().SetEulerAngles({0, 70, 0});
    stoneObject.SetActive(false);
    stoneObject.AddComponent<engine::BoxCollider>().isTrigger = true;
    auto& stone = stoneObject.AddComponent<ResourceComponent>();
    stone.resourceType = ResourceType::Stone;
    // Sets how hard a hit shakes the stone; the tilt checked below depends on it.
    stone.interactingMagnitude = 10.0f;
    for (int i = 0; i < 3; ++i)
        stone.modelParts.push_back(world->CreateObject("P", &stoneObject.transform()));
    stoneObject.SetActive(true);
    Frames(1);
    // Start stores the yaw, and the shake has to return to that angle instead of to zero.
    EXPECT_NEAR(stone.startY, 70.0f, 0.01f);
    Listener<AddResourceSignal, ResourceType> added;

    stone.OnTriggerEnter(ColliderOf(axe));
    EXPECT_EQ(added.count(), 1u);
    // The shake swings back and forth, so a single frame might catch it upright; the largest tilt
    // over thirty frames is kept.
    float tilt = 0.0f;
    for (int i = 0; i < 30; ++i) {
        Frames(1);
        const glm::vec3 up = stoneObject.transform().up();
        // The height of the up vector is the cosine of the tilt: 1 means upright and about 0.9986
        // means 3 degrees. Rounding can push it just above 1, where acos gives no number, hence
        // the cap.
        tilt = std::max(tilt, glm::degrees(std::acos(std::min(1.0f, up.y))));
    }
    EXPECT_GT(tilt, 3.0f);  // it shook
    const glm::vec3 up = stoneObject.transform().up();
    EXPECT_NEAR(up.y, 1.0f, 1e-4f);  // and stands upright again
    // Being upright says nothing about yaw, so the facing of 70 degrees is checked on its own.
    EXPECT_NEAR(stoneObject.transform().eulerAngles().y, 70.0f, 0.05f);
}

}  // namespace resources_test

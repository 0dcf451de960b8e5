/*
 * Checks what happens to a character when it is hit, dies, swings a tool or touches something.
 * Heard subscribes to the process-wide signals and writes down what arrives, so a test can compare
 * both the kind and the order of the announcements. Hits are either made directly with TakeDamage
 * or caused by moving a tool's trigger box onto the character. The contact tests start objects 20
 * m away, move them in and out and let frames pass, because physics has to see the change before
 * the sensor can report it.
 */
#include <gtest/gtest.h>

#include "character_fixture.h"
#include "engine/animation/animation_clip.h"
#include "engine/animation/animator.h"
#include "engine/ui/image.h"
#include "game/characters/collision_listener_component.h"
#include "game/characters/health_bar_view.h"
#include "game/model/building_component.h"
#include "game/model/game_signals.h"

namespace characters_test {
namespace character_test {

// Everything the contact sensor and death announce, in order.
struct Heard {
    std::vector<std::string> events;
    // Counted apart from the events, so a death does not disturb the comparison of the contact
    // lists.
    int deaths = 0;

    void Collide(InteractablesComponent*, CharacterComponent*) { events.push_back("collide"); }
    void Exit(InteractablesComponent*, CharacterComponent*) { events.push_back("exit"); }
    // The type is written as the number of its enum value, which is what the expected texts
    // contain: MainHouse reads as 5, FarmerHouse as 1 and Market as 0.
    void Building(bool entered, BuildingType type) {
        events.push_back(std::string(entered ? "building in " : "building out ") +
                         std::to_string(static_cast<int>(type)));
    }
    void Market(BuildingComponent*) { events.push_back("market"); }
    void Ship(bool entered) { events.push_back(entered ? "ship in" : "ship out"); }
    void Dead(CharacterComponent*) { ++deaths; }

    // The signals hold this object until they are cleared, so it must live until the fixture's
    // TearDown.
    void Listen() {
        engine::Signals::Get<OnObjectCollideSignal>().Subscribe<&Heard::Collide>(*this);
        engine::Signals::Get<OnObjectExitColliderSignal>().Subscribe<&Heard::Exit>(*this);
        engine::Signals::Get<OnBuildingCollide>().Subscribe<&Heard::Building>(*this);
        engine::Signals::Get<OnMarketEnter>().Subscribe<&Heard::Market>(*this);
        engine::Signals::Get<OnShipCollide>().Subscribe<&Heard::Ship>(*this);
        engine::Signals::Get<OnCharacterDead>().Subscribe<&Heard::Dead>(*this);
    }
};

class CharacterTest : public CharacterWorld {
protected:
    void SetUp() override {
        CharacterWorld::SetUp();
        // Has to follow the base SetUp, which clears the signals and would drop these
        // subscriptions.
        heard.Listen();
    }

    // A health bar under the character: Bar (shown/hidden) > Fill (image).
    engine::Image& AddBar(CharacterComponent& c) {
        engine::Object& bar = world.CreateObject("HealthBar", &c.transform());
        engine::Object& fill = world.CreateObject("Fill", &bar.transform());
        auto& image = fill.AddComponent<engine::Image>();
        image.type = engine::ImageType::Filled;
        // The character is already initialised when the bar is added, so the link is made by hand.
        // It points to the fill; the whole bar is the parent of that object.
        c.HealthProgressBar = &image;
        return image;
    }

    Heard heard;
};

TEST_F(CharacterTest, EachHitCostsOnePointTheBarFollowsAndTheDeathIsAnnouncedOnce) {
    // Built with Make to set a health of 3, which gives the bar the steps 2/3 and 1/3 before the
    // last hit.
    auto& farmer = Make<WorkerComponent, WorkerFSMComponent>("Farmer", CharacterType::Farmer,
                                                             {0, 0, 0}, {idle, moving, chase},
                                                             std::nullopt, StateType::Idle, 3);
    engine::Image& bar = AddBar(farmer);
    EXPECT_EQ(farmer.StartingHealth(), 3);

    farmer.TakeDamage();
    EXPECT_FLOAT_EQ(bar.fillAmount(), 2.0f / 3.0f);
    farmer.TakeDamage();
    EXPECT_FLOAT_EQ(bar.fillAmount(), 1.0f / 3.0f);
    EXPECT_EQ(heard.deaths, 0);
    EXPECT_TRUE(farmer.object().activeSelf());
    farmer.TakeDamage();
    EXPECT_EQ(farmer.Health, 0);
    EXPECT_EQ(heard.deaths, 1);
    // A dead worker disappears at once, its bar back to full for a later life.
    EXPECT_FALSE(farmer.object().activeSelf());
    EXPECT_FLOAT_EQ(bar.fillAmount(), 1.0f);
}

TEST_F(CharacterTest, ThePlayerAndEnemiesStayActiveWhenTheyDie) {
    for (CharacterType type : {CharacterType::Player, CharacterType::Enemy}) {
        SCOPED_TRACE(static_cast<int>(type));
        heard.deaths = 0;
        // Both cases use the player's classes and differ only in Type, so it is the type that
        // keeps the character active.
        auto& c = Make<PlayerComponent, PlayerFSMComponent>("C", type, {0, 0, 0}, {idle},
                                                            std::nullopt, StateType::Idle, 1);
        engine::Image& bar = AddBar(c);
        c.TakeDamage();
        EXPECT_EQ(heard.deaths, 1);
        EXPECT_TRUE(c.object().activeSelf());
        EXPECT_FLOAT_EQ(bar.fillAmount(), 0.0f);
        c.TakeDamage();  // a hit after death counts and announces again
        // Health is not held at zero: from 1 the two hits lead to 0 and then to -1.
        EXPECT_EQ(c.Health, -1);
        EXPECT_EQ(heard.deaths, 2);
    }
}

TEST_F(CharacterTest, WithoutABarHealthStillCountsDownAndTheBarSwitchShowsTheWholeBar) {
    auto& farmer = MakeWorker(CharacterType::Farmer, {0, 0, 0});
    farmer.SetActiveProgressBar(false);  // no bar: nothing
    // Five hits use up the default health of 5 exactly, so one death is expected.
    for (int i = 0; i < 5; ++i) farmer.TakeDamage();
    EXPECT_EQ(heard.deaths, 1);

    auto& other = MakeWorker(CharacterType::Carrier, {0, 0, 0});
    engine::Image& bar = AddBar(other);
    engine::Object& whole = bar.transform().parent()->object();
    other.SetActiveProgressBar(false);
    EXPECT_FALSE(whole.activeSelf());
    // The fill keeps its own flag, which shows that the switch acts on the parent and takes the
    // whole bar with it.
    EXPECT_TRUE(bar.object().activeSelf());
    other.SetActiveProgressBar(true);
    EXPECT_TRUE(whole.activeSelf());
}

TEST_F(CharacterTest, InitCharacterLinksTheParts) {
    auto& farmer = MakeWorker(CharacterType::Farmer, {0, 0, 0});
    ASSERT_TRUE(farmer.Tool);
    EXPECT_EQ(farmer.Tool->Owner(), &farmer);
    // MakeWorker chose this kind for a farmer, and it has to arrive through the tool child.
    EXPECT_EQ(farmer.Tool->Type(), InteractablesType::Culture);
    EXPECT_EQ(farmer.Tool->ToolCollider(), farmer.Tool->GetComponent<engine::Collider>());
    EXPECT_EQ(farmer.Collider.get(), farmer.GetComponent<engine::CapsuleCollider>());
    EXPECT_EQ(farmer.FSMComponent.get(), farmer.GetComponent<WorkerFSMComponent>());
    EXPECT_EQ(farmer.FSMComponent->Character(), &farmer);
    EXPECT_EQ(farmer.PlayerData, playerData);

    // Without isItTool the template's tool stays as it was.
    engine::Object& o = world.CreateObject("Carrier");
    // A bare component without collider, machine or tool of its own, and isItTool is not set.
    // InitCharacter must cope with that and leave the borrowed tool alone.
    auto& carrier = o.AddComponent<WorkerComponent>();
    carrier.Tool = farmer.Tool;
    carrier.InitCharacter(playerData);
    EXPECT_EQ(carrier.Tool.get(), farmer.Tool.get());
}

TEST_F(CharacterTest, SwingClipsSwitchTheToolOnDuringTheSwingAndOffAfterIt) {
    auto& woodcutter = MakeWorker(CharacterType::Woodcutter, {0, 0, 0});
    woodcutter.object().AddComponent<ToolExtensionComponent>();
    auto clip = std::make_shared<engine::AnimationClip>();
    clip->loop = true;
    clip->length = 0.6f;
    // The last number is the argument of EnableTool: 1 switches the collider on, 0 switches it
    // off. In a loop of 0.6 s the tool is thus on from 0.2 to 0.4 s, and again from 0.8 to 1.0 s.
    clip->events = {{0.2f, "EnableTool", 1}, {0.4f, "EnableTool", 0}};
    auto& animator = woodcutter.object().AddComponent<engine::Animator>();
    animator.states = {{"Cutting", clip, 1.0f}};
    animator.Play("Cutting");
    engine::Collider& tool = *woodcutter.Tool->ToolCollider();

    std::vector<bool> onAt;  // the tool's state at 0.06 s and every 0.1 s after
    // The three frames move the samples to 0.06, 0.16, 0.26 s and so on, at least two frames away
    // from any event, so rounding of the time cannot change the result.
    Frames(3);
    for (int i = 0; i < 12; ++i) {
        onAt.push_back(tool.enabled());
        Frames(5);
    }
    // The samples at 0.26 and 0.36 s fall in the first swing, those at 0.86 and 0.96 s in the
    // second.
    const std::vector<bool> expected{false, false, true, true, false, false,
                                     false, false, true, true, false, false};
    EXPECT_EQ(onAt, expected);
}

TEST_F(CharacterTest, TheToolSwitchOfACharacterWithoutAToolDoesNothing) {
    auto& carrier = MakeWorker(CharacterType::Carrier, {0, 0, 0});
    auto& extension = carrier.object().AddComponent<ToolExtensionComponent>();
    // The extension has found the character on its own object without being told.
    EXPECT_EQ(extension.component.get(), &carrier);
    extension.EnableTool(1);
    // The return value says whether the message is known, not whether a tool was switched:
    // EnableTool is accepted even here, while another name is refused.
    EXPECT_TRUE(extension.OnMessage("EnableTool", 0));
    EXPECT_FALSE(extension.OnMessage("Footstep", 0));
}

TEST_F(CharacterTest, TheWorldBarStretchesItsFillQuadToTheImageFill) {
    auto& farmer = MakeWorker(CharacterType::Farmer, {0, 0, 0});
    engine::Image& image = AddBar(farmer);
    auto& view = image.object().AddComponent<HealthBarView>();
    view.width = 1.0f;
    farmer.TakeDamage();  // 4 / 5
    // The hit changes only the image; the view carries it over to the quad in the next frame.
    Frames(1);
    EXPECT_FLOAT_EQ(image.transform().localScale().x, 0.8f);
    // The quad scales about its centre, so it must move left by half of the lost width: (1 - 0.8)
    // / 2 = 0.1. Its left edge then stays at -0.5.
    EXPECT_NEAR(image.transform().localPosition().x, -0.1f, 1e-6f);
}

// --- Contact sensing ---------------------------------------------------------------------

class ContactTest : public CharacterTest {
protected:
    // A squad member with a contact sensor at `base`, and other objects 20 m away from it.
    CharacterComponent& Sensor(bool player) {
        // The two branches return different classes, so one is cast to the common base to give the
        // expression a type.
        CharacterComponent& c = player ? static_cast<CharacterComponent&>(MakePlayer(base))
                                       : MakeWorker(CharacterType::Farmer, base);
        c.object().AddComponent<CollisionListenerComponent>();
        return c;
    }
    engine::Object& Other(const char* name) {
        engine::Object& o = world.CreateObject(name);
        o.transform().SetPosition(base + away);
        // As a trigger the box reports contacts without pushing the character away.
        o.AddComponent<engine::BoxCollider>().isTrigger = true;
        return o;
    }
    void Touch(engine::Object& o) {
        o.transform().SetPosition(base);
        // The new position is noticed only when the world runs, so checks follow after two frames.
        Frames(2);
    }
    void Leave(engine::Object& o) {
        o.transform().SetPosition(base + away);
        Frames(2);
    }

    glm::vec3 base{0.0f};
    const glm::vec3 away{20.0f, 0.0f, 0.0f};
};

TEST_F(ContactTest, TheFirstMatchingRuleAppliesOnEntryAndOnExit) {
    struct Case {
        const char* what;
        bool player;
        const char* name;
        bool interactable;
        std::optional<BuildingType> building;
        std::vector<std::string> heardIn, heardOut;
    };
    // Entry and exit choose their rule separately, so the two may differ. A player at an
    // interactable building hears "collide" on entry but "building out" on exit, and a worker at
    // an interactable named Ship leaves with "ship out". The name Ship counts only for a worker;
    // for the player the building decides.
    const Case cases[] = {
        {"player: interactable and building",
         true,
         "Barn",
         true,
         BuildingType::FarmerHouse,
         {"collide"},
         {"building out 1"}},
        {"player: the market",
         true,
         "Market",
         false,
         BuildingType::Market,
         {"market"},
         {"building out 0"}},
        {"player: a house",
         true,
         "House",
         false,
         BuildingType::MainHouse,
         {"building in 5"},
         {"building out 5"}},
        {"worker: a house", false, "House", false, BuildingType::MainHouse, {}, {}},
        {"worker: interactable and building",
         false,
         "Barn",
         true,
         BuildingType::FarmerHouse,
         {"collide"},
         {"exit"}},
        {"worker: the ship", false, "Ship", false, std::nullopt, {"ship in"}, {"ship out"}},
        {"player: a building named Ship",
         true,
         "Ship",
         false,
         BuildingType::MainHouse,
         {"building in 5"},
         {"building out 5"}},
        {"worker: an interactable named Ship",
         false,
         "Ship",
         true,
         std::nullopt,
         {"collide"},
         {"ship out"}},
        {"worker: anything else", false, "Rock", false, std::nullopt, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Earlier characters and objects stay in the world. Steps of 100 m against a distance of
        // 20 m keep them out of the current case.
        base.x += 100.0f;  // every case far from the others
        heard.events.clear();
        Sensor(c.player);
        engine::Object& other = Other(c.name);
        if (c.interactable) other.AddComponent<TestInteractable>();
        if (c.building) other.AddComponent<BuildingComponent>().type = *c.building;
        // The pair has to be seen apart first, so that the move to the character counts as an
        // entry.
        Frames(1);
        Touch(other);
        EXPECT_EQ(heard.events, c.heardIn);
        // The lists for entry and exit are compared separately, so what was heard on the way in
        // must go.
        heard.events.clear();
        Leave(other);
        EXPECT_EQ(heard.events, c.heardOut);
    }
}

TEST_F(ContactTest, AnEnemyWeaponCostsOnePointPerEntry) {
    CharacterComponent& farmer = Sensor(false);
    engine::Object& club = Other("Club");
    club.AddComponent<ToolComponent>().forType = InteractablesType::Characters;
    engine::Object& hoe = Other("Hoe");
    hoe.AddComponent<ToolComponent>().forType = InteractablesType::Culture;
    Frames(1);

    Touch(club);
    // 0.4 s of contact: a cost per frame would show up here at once.
    Frames(20);  // staying inside costs nothing more
    EXPECT_EQ(farmer.Health, 4);
    Leave(club);
    // Leaving and coming back is a new entry and costs a second point, from 4 to 3.
    Touch(club);
    EXPECT_EQ(farmer.Health, 3);
    // The hoe is meant for Culture, so it costs a character nothing. The club is still inside and
    // adds nothing either.
    Touch(hoe);
    EXPECT_EQ(farmer.Health, 3);
    // Tools change health only; they do not announce themselves as contacts.
    EXPECT_TRUE(heard.events.empty());
}

TEST_F(ContactTest, AnEnemyTakesAHitFromToolsMeantForEnemiesOnly) {
    // Stands where `base` is at the start, so Touch brings the tools to it. No contact sensor is
    // added: the enemy reacts to tools by itself.
    EnemyComponent& enemy = MakeEnemy({0, 0, 0}, 6);
    EXPECT_EQ(enemy.StartingHealth(), 6);
    engine::Object& sword = Other("Sword");
    sword.AddComponent<ToolComponent>().forType = InteractablesType::Enemy;
    engine::Object& club = Other("Club");
    club.AddComponent<ToolComponent>().forType = InteractablesType::Characters;
    Frames(1);
    Touch(sword);
    // Both tools now lie on the enemy, and only the sword has counted: 6 - 1 = 5.
    Touch(club);
    EXPECT_EQ(enemy.Health, 5);
}

}  // namespace character_test
}  // namespace characters_test

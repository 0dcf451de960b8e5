// Ray and line casts: nearest hit, layers, triggers, reach.

#include <cmath>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/debug_lines.h"
#include "engine/physics/physics_world.h"

namespace engine {
namespace raycast_test {

// Three unit boxes on the +Z axis at z = 2 ("Near", a trigger on layer 3), z = 5 ("Middle",
// layer 0) and z = 8 ("Far", a sphere of radius 0.5, layer 5).
class Rays : public ::testing::Test {
protected:
    // No collider is given a size or radius, so the table's distances rest on the component
    // defaults. A half extent of 0.5 puts the faces met from the origin at z = 1.5, 4.5 and 7.5.
    // All three centres lie on one line, so a ray along it could meet each of them, and only
    // order, mask, trigger query and reach decide which one it reports.
    Rays() {
        Add<BoxCollider>("Near", {0, 0, 2}, 3, true);
        Add<BoxCollider>("Middle", {0, 0, 5}, 0, false);
        Add<SphereCollider>("Far", {0, 0, 8}, 5, false);
    }
    // Builds one object with a single collider of type C. The position and layer go on the object,
    // while the trigger flag belongs to the collider, so it can be set only after AddComponent has
    // returned it.
    template <class C>
    C& Add(const char* name, glm::vec3 p, int layer, bool trigger) {
        Object& o = world.CreateObject(name);
        o.transform().SetPosition(p);
        o.SetLayer(layer);
        C& c = o.AddComponent<C>();
        c.isTrigger = trigger;
        return c;
    }
    // Tests ask the fixture's own world for its PhysicsWorld, so the colliders they can hit are
    // the ones made in the constructor.
    PhysicsWorld& physics() { return world.facility<PhysicsWorld>(); }

    // GoogleTest builds a new fixture object for each test and for each table row, so a test may
    // move or switch off objects without putting them back.
    World world;
};

// The rows below fill this aggregate by position, so a field that is added or moved here has to be
// added or moved in each row too.
struct RayCase {
    const char* name;
    glm::vec3 origin, direction;
    float maxDistance;
    std::uint32_t mask;
    TriggerQuery triggers;
    // When this is null the test returns before it reads distance and normal, so such rows leave
    // those two at zero.
    const char* expected;  // object hit, or null
    // Measured in world units from the origin, whatever the length of direction: the row with
    // direction (0, 0, 7) expects 1.5, just like the row with (0, 0, 1).
    float distance;
    // The outward normal of the surface that was hit, so in these rows it points back against the
    // ray.
    glm::vec3 normal;
};

// A case prints as its name in test listings and failures.
void PrintTo(const RayCase& c, std::ostream* out) {
    *out << c.name;
}

class RayTable : public Rays, public ::testing::WithParamInterface<RayCase> {};

// Each row casts one ray and checks the whole hit record: object, collider, distance, point and
// normal. The point is not stored in the row but worked out from origin, direction and distance,
// which also ties those results to each other.
TEST_P(RayTable, HitsTheNearestColliderItMayHit) {
    const RayCase& c = GetParam();
    std::optional<RaycastHit> hit =
        physics().Raycast(c.origin, c.direction, c.maxDistance, c.mask, c.triggers);
    if (!c.expected) {
        // The streamed message is evaluated only when the expectation fails, which is just when
        // there is a hit to dereference. On a pass the empty optional is not touched.
        EXPECT_FALSE(hit.has_value()) << "hit " << hit->object->name();
        return;
    }
    // This must be an ASSERT: the lines after it dereference the optional, so the test has to stop
    // here if it is empty.
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->object->name(), c.expected);
    // The lookup goes through the base type Collider, so one line serves both the boxes and the
    // sphere. It works as an identity check because each object in the fixture carries exactly one
    // collider.
    EXPECT_EQ(hit->collider, hit->object->GetComponent<Collider>());
    EXPECT_NEAR(hit->distance, c.distance, 1e-3f);
    // Normalising matters for the row with direction (0, 0, 7): 1.5 units along the unit vector is
    // z = 1.5, while the raw vector would give 10.5. The zero direction row expects no hit and has
    // returned by now, so nothing is divided by a zero length here.
    const glm::vec3 expectedPoint = c.origin + glm::normalize(c.direction) * c.distance;
    EXPECT_NEAR(glm::length(hit->point - expectedPoint), 0.0f, 1e-3f);
    EXPECT_NEAR(glm::length(hit->normal - c.normal), 0.0f, 1e-3f);
}

// Used as the reach of rays that should have no limit, so only the geometry and the filters can
// make them miss.
constexpr float kInf = std::numeric_limits<float>::infinity();
// The outward normal of a surface met head on by a ray travelling along +Z.
const glm::vec3 kBack{0, 0, -1};

// The distances follow from the layout. Starting at z = 5, inside Middle, the next surface is the
// sphere's at 7.5, giving 2.5. From z = 20 looking back, the sphere's far side is at 8.5, giving
// 11.5. From x = -5 the side of Middle is at x = -0.5, giving 4.5. The lambda at the end turns
// each row's name into part of the test name, so names must be unique and use only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, RayTable,
                         ::testing::Values(RayCase{"NearestFirst",
                                                   {0, 0, 0},
                                                   {0, 0, 1},
                                                   kInf,
                                                   kAllLayers,
                                                   TriggerQuery::Hit,
                                                   "Near",
                                                   1.5f,
                                                   kBack},
                                           RayCase{"DirectionNeedNotBeUnit",
                                                   {0, 0, 0},
                                                   {0, 0, 7},
                                                   kInf,
                                                   kAllLayers,
                                                   TriggerQuery::Hit,
                                                   "Near",
                                                   1.5f,
                                                   kBack},
                                           RayCase{"TriggersCanBeIgnored",
                                                   {0, 0, 0},
                                                   {0, 0, 1},
                                                   kInf,
                                                   kAllLayers,
                                                   TriggerQuery::Ignore,
                                                   "Middle",
                                                   4.5f,
                                                   kBack},
                                           RayCase{"MaskSkipsLayers",
                                                   {0, 0, 0},
                                                   {0, 0, 1},
                                                   kInf,
                                                   LayerBit(5),
                                                   TriggerQuery::Hit,
                                                   "Far",
                                                   7.5f,
                                                   kBack},
                                           RayCase{"MaskOfNothingHitsNothing",
                                                   {0, 0, 0},
                                                   {0, 0, 1},
                                                   kInf,
                                                   0,
                                                   TriggerQuery::Hit,
                                                   nullptr,
                                                   0,
                                                   {}},
                                           RayCase{"TooShortMisses",
                                                   {0, 0, 0},
                                                   {0, 0, 1},
                                                   1.4f,
                                                   kAllLayers,
                                                   TriggerQuery::Hit,
                                                   nullptr,
                                                   0,
                                                   {}},
                                           RayCase{"StartingInsideSkipsThatCollider",
                                                   {0, 0, 5},
                                                   {0, 0, 1},
                                                   kInf,
                                                   kAllLayers,
                                                   TriggerQuery::Hit,
                                                   "Far",
                                                   2.5f,
                                                   kBack},
                                           RayCase{"BackwardsFromTheFarEnd",
                                                   {0, 0, 20},
                                                   {0, 0, -1},
                                                   kInf,
                                                   kAllLayers,
                                                   TriggerQuery::Hit,
                                                   "Far",
                                                   11.5f,
                                                   {0, 0, 1}},
                                           RayCase{"SideHitGivesTheSideNormal",
                                                   {-5, 0, 5},
                                                   {1, 0, 0},
                                                   kInf,
                                                   kAllLayers,
                                                   TriggerQuery::Hit,
                                                   "Middle",
                                                   4.5f,
                                                   {-1, 0, 0}},
                                           RayCase{"ZeroDirectionHitsNothing",
                                                   {0, 0, 0},
                                                   {0, 0, 0},
                                                   kInf,
                                                   kAllLayers,
                                                   TriggerQuery::Hit,
                                                   nullptr,
                                                   0,
                                                   {}},
                                           RayCase{"NonFiniteOriginHitsNothing",
                                                   {std::nanf(""), 0, 0},
                                                   {0, 0, 1},
                                                   kInf,
                                                   kAllLayers,
                                                   TriggerQuery::Hit,
                                                   nullptr,
                                                   0,
                                                   {}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Rays, LinecastStopsAtItsEnd) {
    // The segment ends at z = 1.4, just short of Near's face at 1.5.
    EXPECT_FALSE(physics().Linecast({0, 0, 0}, {0, 0, 1.4f}).has_value());
    // Near is a trigger and is passed over here, so the first solid face is Middle's at 4.5,
    // within the segment's length of 6.
    auto hit = physics().Linecast({0, 0, 0}, {0, 0, 6}, kAllLayers, TriggerQuery::Ignore);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->object->name(), "Middle");
    EXPECT_NEAR(hit->distance, 4.5f, 1e-3f);
}

TEST_F(Rays, SeeCollidersWhereTheirTransformsAreNowAndSkipSwitchedOffOnes) {
    Object& middle = *world.Find("Middle");
    // Middle now spans z = 0.5 to 1.5 and stands in front of Near. From z = -3 its face is 3.5
    // away, whereas a cast that used the old position would report Near at 4.5.
    middle.transform().SetPosition({0, 0, 1});  // no physics step in between
    auto hit = physics().Raycast({0, 0, -3}, {0, 0, 1});
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->object, &middle);
    EXPECT_NEAR(hit->distance, 3.5f, 1e-3f);

    // Two ways of switching off are covered: disabling just the collider, and deactivating the
    // whole object. Both objects are closer than Far, so if either were still seen it would be hit
    // first.
    middle.GetComponent<Collider>()->SetEnabled(false);
    world.Find("Near")->SetActive(false);
    hit = physics().Raycast({0, 0, -3}, {0, 0, 1});
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->object->name(), "Far");
}

TEST_F(Rays, StaticHelpersUseTheCurrentWorld) {
    // The static calls take no world argument, so finding Middle shows that they reach the world
    // this fixture made.
    auto hit = Physics::Raycast({0, 0, 0}, {0, 0, 1}, kInf, kAllLayers, TriggerQuery::Ignore);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->object->name(), "Middle");
    // The mask leaves only Far, whose surface at z = 7.5 lies within the segment that ends at 9.
    EXPECT_TRUE(Physics::Linecast({0, 0, 0}, {0, 0, 9}, LayerBit(5)).has_value());
}

// Stands in for a real line drawer and keeps just two totals: how many lines came in and how far
// from the world origin their end points reached.
class CountingLines final : public DebugLines {
public:
    void AddLine(const glm::vec3& a, const glm::vec3& b, const Color&) override {
        ++lines;
        // Both ends are measured, because either one may be the farther, and the old maximum is
        // kept in the comparison so that a later, nearer line cannot lower it.
        farthest = std::max({farthest, glm::length(a), glm::length(b)});
    }
    int lines = 0;
    float farthest = 0.0f;
};

TEST_F(Rays, DebugDrawingOutlinesTheCollidersInTheWorld) {
    CountingLines all;
    physics().DrawDebug(all);
    // A box has 12 edges, so the outline of a single box is not enough to pass.
    EXPECT_GT(all.lines, 12);
    // The far side of the sphere is at z = 8.5. Lines left in each collider's own space would stay
    // within about 0.87 of the origin, the corner of a unit box. The tolerance leaves room for a
    // sphere drawn from straight segments.
    EXPECT_NEAR(all.farthest, 8.5f, 0.1f) << "lines are in world space";

    for (const char* name : {"Near", "Middle", "Far"}) world.Find(name)->SetActive(false);
    // A second counter is needed because the totals in the first one only ever grow.
    CountingLines none;
    physics().DrawDebug(none);
    EXPECT_EQ(none.lines, 0);
}

}  // namespace raycast_test
}  // namespace engine

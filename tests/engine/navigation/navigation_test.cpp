// Navigation: baking a level, carving obstacles, walking agents, sliding moves.

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/navigation/nav_mesh_agent.h"
#include "engine/navigation/nav_mesh_obstacle.h"
#include "engine/navigation/nav_mesh_source.h"
#include "engine/navigation/nav_mesh_surface.h"
#include "engine/navigation/navigation_world.h"
#include "navigation_level.h"
#include "engine/physics/debug_lines.h"

namespace engine {
namespace navigation_test {

constexpr double kFrame = 1.0 / 60.0;

// Bakes a flat ground of `width` x `depth` m centred on the origin into `world`.
bool BakePlane(World& world, float width, float depth) {
    auto& tag = world.CreateObject("Ground").AddComponent<NavMeshSourceTag>();
    tag.shape = NavMeshSourceTag::Shape::Plane;
    tag.size = {width, 0, depth};
    return world.CreateObject("Surface").AddComponent<NavMeshSurface>().Bake();
}

// A 40 × 60 m level: ground from x -20..20 and z -30..30, and a wall across z = 0 with a
// 4 m gap at x -2..2, which a box obstacle can close.
class Level : public ::testing::Test {
protected:
    Level() {
        Log::SetEcho(false);
        Log::Clear();
        Source("Ground", {0, 0, 0}, {40, 0, 60}, true, NavMeshSourceTag::Shape::Plane);
        Source("WallLeft", {-11, 1, 0}, {18, 2, 1}, false);
        Source("WallRight", {11, 1, 0}, {18, 2, 1}, false);
        Object& gate = world.CreateObject("Gate");
        gate.transform().SetPosition({0, 1, 0});
        obstacle = &gate.AddComponent<NavMeshObstacle>();
        obstacle->size = {4, 2, 1};
        surface = &world.CreateObject("Surface").AddComponent<NavMeshSurface>();
    }
    ~Level() override { Log::SetEcho(true); }

    NavMeshSourceTag& Source(const char* name, glm::vec3 p, glm::vec3 size, bool walkable,
                             NavMeshSourceTag::Shape shape = NavMeshSourceTag::Shape::Box) {
        return navigation_level::AddSource(world, name, p, size, walkable, shape);
    }
    NavMeshAgent& Agent(const char* name, glm::vec3 p) {
        Object& o = world.CreateObject(name);
        o.transform().SetPosition(p);
        return o.AddComponent<NavMeshAgent>();
    }
    NavigationWorld& navigation() { return world.facility<NavigationWorld>(); }
    NavPathStatus PathThroughTheWall() {
        std::vector<glm::vec3> corners;
        return navigation().CalculatePath({0, 0, -20}, {0, 0, 20}, corners);
    }
    // Runs frames until `done` or `seconds` have passed; returns whether `done`.
    template <class F>
    bool RunUntil(F done, double seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) {
            world.Frame(kFrame);
            if (done()) return true;
        }
        return false;
    }

    World world;
    NavMeshObstacle* obstacle = nullptr;
    NavMeshSurface* surface = nullptr;
};

TEST_F(Level, TheGapIsWalkableExactlyWhileTheObstacleIsOff) {
    ASSERT_TRUE(surface->Bake());
    EXPECT_TRUE(obstacle->isCarved()) << "an enabled obstacle is carved by the bake itself";
    EXPECT_EQ(PathThroughTheWall(), NavPathStatus::Partial);

    obstacle->SetEnabled(false);
    world.Frame(kFrame);
    world.Frame(kFrame);
    EXPECT_TRUE(navigation().upToDate());
    std::vector<glm::vec3> corners;
    ASSERT_EQ(navigation().CalculatePath({0, 0, -20}, {0, 0, 20}, corners),
              NavPathStatus::Complete);
    EXPECT_NEAR(corners.back().z, 20.0f, 0.1f);
    for (const glm::vec3& c : corners) EXPECT_LT(std::abs(c.x), 2.0f) << "through the gap";

    obstacle->object().SetActive(true);
    obstacle->SetEnabled(true);
    world.Frame(kFrame);
    world.Frame(kFrame);
    EXPECT_EQ(PathThroughTheWall(), NavPathStatus::Partial);

    obstacle->object().SetActive(false);
    world.Frame(kFrame);
    world.Frame(kFrame);
    EXPECT_EQ(PathThroughTheWall(), NavPathStatus::Complete) << "deactivating also opens it";
}

// Points deep inside a carved obstacle (a locked tile's middle) are answered from memory
// once searched: each by its own answer, and afresh once the obstacle opens.
TEST_F(Level, AWayIntoALockedTileEndsAtItsNearestEdgeUntilItOpens) {
    obstacle->SetEnabled(false);
    Object& tile = world.CreateObject("Tile");
    tile.transform().SetPosition({0, 0.5f, 15});
    auto& lock = tile.AddComponent<NavMeshObstacle>();
    lock.size = {8, 1, 8};
    ASSERT_TRUE(surface->Bake());
    std::vector<glm::vec3> corners;
    const auto end = [&](glm::vec3 to) {
        EXPECT_NE(navigation().CalculatePath({-12, 0, 25}, to, corners), NavPathStatus::Invalid);
        return corners.empty() ? glm::vec2(std::numeric_limits<float>::quiet_NaN())
                               : glm::vec2(corners.back().x, corners.back().z);
    };
    const struct {
        glm::vec3 inside;
        glm::vec2 edge;  // the way ends this far out of it, the nearer the better
    } ways[] = {{{-2.5f, 0, 15}, {-4, 15}},
                {{2.5f, 0, 15}, {4, 15}},
                {{0, 0, 12.5f}, {0, 11}},
                {{0, 0, 17.5f}, {0, 19}}};
    for (int round = 0; round < 2; ++round) {
        for (const auto& w : ways) {
            const glm::vec2 e = end(w.inside);
            EXPECT_LT(glm::distance(e, w.edge), 1.2f)
                << "round " << round << ", to " << w.inside.x << ", " << w.inside.z;
        }
    }
    lock.SetEnabled(false);
    for (int f = 0; f < 30 && !navigation().upToDate(); ++f) world.Frame(kFrame);
    ASSERT_TRUE(navigation().upToDate());
    for (const auto& w : ways)
        EXPECT_LT(glm::distance(end(w.inside), glm::vec2(w.inside.x, w.inside.z)), 0.05f)
            << "the tile opened: the way goes to " << w.inside.x << ", " << w.inside.z;
}

TEST_F(Level, AnObstacleThatMovesCarvesWhereItIsNow) {
    obstacle->object().transform().SetPosition({0, 1, 10});  // out of the gap
    ASSERT_TRUE(surface->Bake());
    EXPECT_EQ(PathThroughTheWall(), NavPathStatus::Complete);
    obstacle->object().transform().SetPosition({0, 1, 0});
    world.Frame(kFrame);
    world.Frame(kFrame);
    EXPECT_EQ(PathThroughTheWall(), NavPathStatus::Partial);
}

TEST_F(Level, ALongObstacleIsCarvedAlongItsWholeLength) {
    // 36 m across the level, turned by 90°: far more than 8 tiles of 12.8 m.
    obstacle->SetEnabled(false);
    Object& fence = world.CreateObject("Fence");
    fence.transform().SetPosition({0, 1, 15});
    fence.transform().SetEulerAngles({0, 90, 0});
    auto& long_ = fence.AddComponent<NavMeshObstacle>();
    long_.size = {1, 2, 42};
    ASSERT_TRUE(surface->Bake());
    std::vector<glm::vec3> corners;
    for (float x : {-18.0f, -9.0f, 0.0f, 9.0f, 18.0f}) {
        EXPECT_EQ(navigation().CalculatePath({x, 0, 10}, {x, 0, 20}, corners),
                  NavPathStatus::Partial)
            << "at x = " << x;
    }
}

// More obstacles than one batch of the tile cache's requests, all over the same few tiles
// (a level's rows of locked ground): every one is carved by the bake, and every one opens
// when switched off together.
TEST_F(Level, ManyObstaclesOnTheSameTilesAreAllCarvedAndAllOpen) {
    obstacle->SetEnabled(false);
    std::vector<NavMeshObstacle*> tiles;
    for (int i = 0; i < 96; ++i) {
        Object& o = world.CreateObject("Tile");
        o.transform().SetPosition({-17.0f + 3.0f * static_cast<float>(i % 12), 0.5f,
                                   -27.0f + 3.0f * static_cast<float>(i / 12)});
        auto& tile = o.AddComponent<NavMeshObstacle>();
        tile.size = {1, 1, 1};
        tiles.push_back(&tile);
    }
    ASSERT_TRUE(surface->Bake());
    const auto free = [&](const NavMeshObstacle* t) {
        const std::optional<glm::vec3> near =
            navigation().SamplePosition(t->transform().position() - glm::vec3(0, 0.5f, 0), 0.3f);
        return near.has_value();
    };
    for (std::size_t i = 0; i < tiles.size(); ++i) EXPECT_FALSE(free(tiles[i])) << "tile " << i;
    for (NavMeshObstacle* t : tiles) t->SetEnabled(false);
    for (int f = 0; f < 30 && !navigation().upToDate(); ++f) world.Frame(kFrame);
    EXPECT_TRUE(navigation().upToDate());
    for (std::size_t i = 0; i < tiles.size(); ++i) EXPECT_TRUE(free(tiles[i])) << "tile " << i;
}

TEST_F(Level, AnAgentWalksThroughTheGapToItsDestination) {
    obstacle->SetEnabled(false);
    ASSERT_TRUE(surface->Bake());
    NavMeshAgent& agent = Agent("Walker", {-10, 0, -20});
    agent.stoppingDistance = 0.5f;
    ASSERT_TRUE(agent.SetDestination({10, 0, 20}));
    EXPECT_TRUE(agent.hasPath());
    float closestToWall = 100.0f;
    bool moving = false;
    const bool arrived = RunUntil(
        [&] {
            const glm::vec3 p = agent.transform().position();
            if (std::abs(p.z) < 0.5f) closestToWall = std::min(closestToWall, std::abs(p.x));
            moving = moving || glm::length(agent.velocity()) > 1.0f;
            return !agent.hasPath();
        },
        30.0);
    ASSERT_TRUE(arrived);
    EXPECT_TRUE(moving);
    EXPECT_LE(glm::distance(agent.transform().position(), glm::vec3(10, 0, 20)), 0.6f);
    EXPECT_LT(closestToWall, 2.0f) << "crossed the wall's line inside the gap";
    EXPECT_GT(agent.transform().forward().z, 0.3f) << "turned to face where it walked";
}

TEST_F(Level, ADestinationOffTheMeshGoesToTheNearestPointOnIt) {
    ASSERT_TRUE(surface->Bake());
    NavMeshAgent& agent = Agent("Walker", {0, 0, 10});
    ASSERT_TRUE(agent.SetDestination({0, 0, 100}));
    EXPECT_NEAR(agent.destination().z, 30.0f - 0.5f, 0.35f);
    ASSERT_TRUE(RunUntil([&] { return !agent.hasPath(); }, 20.0));
    // Agents keep a radius off the mesh's edges, so it stops within a radius of it.
    EXPECT_GT(agent.transform().position().z, agent.destination().z - agent.radius - 0.1f);
}

TEST_F(Level, ResetPathStopsTheAgent) {
    ASSERT_TRUE(surface->Bake());
    NavMeshAgent& agent = Agent("Walker", {0, 0, 5});
    agent.SetDestination({0, 0, 25});
    RunUntil([] { return false; }, 0.5);
    agent.ResetPath();
    EXPECT_FALSE(agent.hasPath());
    RunUntil([] { return false; }, 1.0);
    const glm::vec3 stood = agent.transform().position();
    RunUntil([] { return false; }, 1.0);
    EXPECT_LT(glm::distance(agent.transform().position(), stood), 1e-3f);
    EXPECT_LT(stood.z, 20.0f);
}

TEST_F(Level, MoveSlidesAlongAWallInsteadOfCrossingIt) {
    obstacle->SetEnabled(false);
    ASSERT_TRUE(surface->Bake());
    NavMeshAgent& agent = Agent("Walker", {5, 0, -2});
    world.Frame(kFrame);
    for (int i = 0; i < 20; ++i) {
        agent.Move({0.3f, 0, 0.3f});  // diagonally into the wall at z -0.5
        EXPECT_LT(agent.transform().position().z, -0.9f) << "step " << i;
    }
    EXPECT_GT(agent.transform().position().x, 9.0f) << "slid along the wall";
    // Recast rounds the radius up to whole cells and keeps a cell off ledges.
    EXPECT_NEAR(agent.transform().position().z, -1.0f, 0.3f) << "kept the agent radius away";
    world.Frame(kFrame);
    EXPECT_GT(agent.transform().position().x, 9.0f) << "the crowd keeps the moved position";
}

// Steps that stay inside one polygon skip the search along the surface: on a slope they
// must still take the ground's height, and an agent on its way keeps its path.
class RampLevel : public Level {
protected:
    RampLevel() {
        Object& ramp = world.CreateObject("Ramp");
        ramp.transform().SetPosition({-12, 0, 15});
        ramp.transform().SetEulerAngles({-12, 0, 0});  // rises towards +z
        ramp.AddComponent<NavMeshSourceTag>().size = {6, 0.2f, 12};
    }
};

TEST_F(RampLevel, MoveUpARampKeepsTheAgentOnTheGround) {
    ASSERT_TRUE(surface->Bake());
    NavMeshAgent& agent = Agent("Climber", {-12, 0, 12});
    world.Frame(kFrame);
    float highest = -1.0f;
    for (int i = 0; i < 60; ++i) {
        agent.Move({0.013f * static_cast<float>(i % 3), 0, 0.1f});
        const glm::vec3 p = agent.transform().position();
        const std::optional<glm::vec3> ground = navigation().SamplePosition(p, 0.5f);
        ASSERT_TRUE(ground) << "step " << i;
        EXPECT_NEAR(p.y, ground->y, 0.01f) << "step " << i;
        highest = std::max(highest, p.y);
    }
    EXPECT_GT(highest, 0.8f) << "climbed the ramp";
}

// A destination that moves a little is mostly looked up on the polygon the path ends on:
// it must come to the mesh point nearest it all the same, onto the ramp and above it.
TEST_F(RampLevel, ADestinationMovingOntoTheRampStaysOnItsSurface) {
    ASSERT_TRUE(surface->Bake());
    NavMeshAgent& agent = Agent("Chaser", {-12, 0, 4});
    world.Frame(kFrame);
    for (int i = 0; i < 48; ++i) {
        const float raised = i % 4 == 3 ? 1.5f : 0.0f;  // now and then above the ground
        const float x = -12.0f + 0.05f * static_cast<float>(i % 5);
        const float z = 14.0f + 0.15f * static_cast<float>(i);
        const std::optional<glm::vec3> ground = navigation().SamplePosition({x, 5, z}, 6.0f);
        ASSERT_TRUE(ground) << "step " << i;
        const glm::vec3 target = *ground + glm::vec3(0, raised, 0);
        ASSERT_TRUE(agent.SetDestination(target)) << "step " << i;
        const std::optional<glm::vec3> nearest = navigation().SamplePosition(target, 3.0f);
        ASSERT_TRUE(nearest) << "step " << i;
        EXPECT_LT(glm::distance(agent.destination(), *nearest), 1e-3f) << "step " << i;
        world.Frame(kFrame);
    }
}

TEST_F(Level, AnAgentNudgedByMoveOnItsWayStillArrives) {
    obstacle->SetEnabled(false);
    ASSERT_TRUE(surface->Bake());
    NavMeshAgent& agent = Agent("Walker", {-10, 0, -20});
    agent.stoppingDistance = 0.5f;
    ASSERT_TRUE(agent.SetDestination({10, 0, 20}));
    int frames = 0;
    const bool arrived = RunUntil(
        [&] {
            agent.Move({++frames % 2 ? 0.01f : -0.01f, 0, 0});
            return !agent.hasPath();
        },
        30.0);
    ASSERT_TRUE(arrived);
    EXPECT_LE(glm::distance(agent.transform().position(), glm::vec3(10, 0, 20)), 0.6f);
}

TEST_F(Level, MoveStopsAtTheMeshsOuterEdge) {
    ASSERT_TRUE(surface->Bake());
    NavMeshAgent& agent = Agent("Walker", {18, 0, 10});
    for (int i = 0; i < 20; ++i) agent.Move({0.5f, 0, 0});
    EXPECT_NEAR(agent.transform().position().x, 19.5f, 0.35f);
}

// A squad steps together (the same Move for each, every frame) diagonally into the wall: the
// front row stops at the wall and slides along it, and the rows behind slide along the row
// in front instead of stepping into it. Pushing the pairs apart evenly let the rows behind
// press in by most of a radius, for the share of the row at the wall went into the wall.
TEST_F(Level, AgentsSteppedTogetherIntoAWallSlideAlongItWithoutOverlapping) {
    obstacle->SetEnabled(false);
    ASSERT_TRUE(surface->Bake());
    std::vector<NavMeshAgent*> squad;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 3; ++column) {
            NavMeshAgent& a = Agent("Member", {5.0f + static_cast<float>(column) * 0.65f, 0,
                                               -2.0f - static_cast<float>(row) * 0.65f});
            a.radius = 0.3f;
            a.obstacleAvoidanceType = ObstacleAvoidanceQuality::Low;
            squad.push_back(&a);
        }
    world.Frame(kFrame);
    const glm::vec3 step = glm::normalize(glm::vec3(0.5f, 0, 1)) * (5.0f / 60.0f);
    float closest = 100.0f;
    for (int f = 0; f < 90; ++f) {
        for (NavMeshAgent* a : squad) a->Move(step);
        world.Frame(kFrame);
        for (std::size_t i = 0; i < squad.size(); ++i)
            for (std::size_t j = i + 1; j < squad.size(); ++j)
                closest = std::min(closest, glm::distance(squad[i]->transform().position(),
                                                          squad[j]->transform().position()));
    }
    EXPECT_GT(closest, 0.58f) << "members of radius 0.3 pressed into one another";
    for (NavMeshAgent* a : squad) EXPECT_LT(a->transform().position().z, -0.9f) << "crossed";
    EXPECT_GT(squad[0]->transform().position().x, 8.0f) << "the front row slid along the wall";
    EXPECT_GT(squad.back()->transform().position().x, 9.0f) << "and the rows behind with it";
}

// A house (a 5 x 5 m obstacle at the origin) on open ground, walked into at 5 m/s by the
// joystick's steps. Into a wall at an angle the walker slides along it; into the wall near
// its end (the walkable edge, kept the bake's agent radius off the house, turns at x and z ±3.2) he goes round the corner, also when
// he leans a little the other way, as a thumb does. Before, a step straight or nearly
// straight at a wall a hand's width from its end stopped there or crept the long way round.
TEST(Navigation, AWalkerSlidesAlongAHouseAndRoundsItsCorners) {
    struct Case {
        const char* what;
        float x;      // [m] start at (x, 0, 4.5), north of the house
        float angle;  // [deg] of the heading from straight south, positive towards +x
        bool past;    // ends south of the house's north face, round its east or west side
    };
    const Case cases[] = {
        {"20 degrees into the face", 0.0f, 20.0f, false},
        {"45 degrees into the face", 0.0f, 45.0f, false},
        {"70 degrees into the face", 0.0f, -70.0f, false},
        {"straight at the face 0.3 m inside the east corner", 2.9f, 0.0f, true},
        {"straight at the face 0.6 m inside the east corner", 2.6f, 0.0f, true},
        {"7 degrees away from the east corner, 0.6 m inside it", 2.6f, -7.0f, true},
        {"7 degrees away from the west corner, 0.5 m inside it", -2.7f, 7.0f, true},
        {"15 degrees towards the east corner, 0.8 m inside it", 2.4f, 15.0f, true},
    };
    for (const Case& c : cases) {
        World world;
        Object& house = world.CreateObject("House");
        house.transform().SetPosition({0, 1.5f, 0});
        house.AddComponent<NavMeshObstacle>().size = {5, 3, 5};
        ASSERT_TRUE(BakePlane(world, 40, 40));
        Object& o = world.CreateObject("Walker");
        o.transform().SetPosition({c.x, 0, 4.5f});
        auto& agent = o.AddComponent<NavMeshAgent>();
        agent.radius = 0.3f;
        agent.givesWay = false;
        world.Frame(kFrame);
        const float a = glm::radians(c.angle);
        const glm::vec3 step = glm::vec3(std::sin(a), 0, -std::cos(a)) * (5.0f / 60.0f);
        glm::vec3 last = agent.transform().position();
        for (int f = 1; f <= 150; ++f) {
            agent.Move(step);
            world.Frame(kFrame);
            const glm::vec3 p = agent.transform().position();
            EXPECT_FALSE(std::abs(p.x) < 2.7f && std::abs(p.z) < 2.7f)
                << c.what << ": in the house at frame " << f;
            if (f % 30 == 0) {  // half a second: at least a fifth of a full-speed walk
                EXPECT_GT(glm::distance(p, last), 0.5f) << c.what << ": stuck at frame " << f;
                last = p;
            }
        }
        if (c.past) {
            EXPECT_LT(agent.transform().position().z, 1.0f) << c.what << ": did not get round";
        }
    }
}

// A leader that does not give way walks its ring of followers into the mesh's outer edge:
// the followers in front make way along the edge, and the leader reaches the edge itself.
TEST(Navigation, FollowersMakeWayForTheirLeaderAtTheEdge) {
    World world;
    ASSERT_TRUE(BakePlane(world, 40, 40));
    std::vector<NavMeshAgent*> squad;
    for (int i = 0; i < 11; ++i) {
        Object& o = world.CreateObject(i == 0 ? "Leader" : "Follower");
        const float angle = 0.628f * static_cast<float>(i);
        o.transform().SetPosition(i == 0 ? glm::vec3(0, 0, 10)
                                         : glm::vec3(std::cos(angle), 0, 10 + std::sin(angle)));
        auto& a = o.AddComponent<NavMeshAgent>();
        a.radius = 0.3f;
        a.givesWay = i != 0;
        squad.push_back(&a);
    }
    for (int f = 0; f < 60; ++f) world.Frame(kFrame);
    float closest = 100.0f;
    for (int f = 0; f < 180; ++f) {  // 15 m: 7 into the edge at z 19.5, and on along it
        for (NavMeshAgent* a : squad) a->Move(glm::vec3(0.6f, 0, 0.8f) * (5.0f / 60.0f));
        world.Frame(kFrame);
        for (std::size_t i = 0; i < squad.size(); ++i)
            for (std::size_t j = i + 1; j < squad.size(); ++j)
                closest = std::min(closest, glm::distance(squad[i]->transform().position(),
                                                          squad[j]->transform().position()));
    }
    EXPECT_NEAR(squad[0]->transform().position().z, 19.5f, 0.35f) << "the leader is at the edge";
    EXPECT_GT(closest, 0.55f);
}

// On a wide plane the mesh is cut into tiles 12.8 m wide. Steps of (1/15, 1/20) m from the
// origin end exactly on the seam at x 2.4 after 36 of them; there the mesh found the step's end
// in no polygon and the agent went nowhere, every frame after.
TEST(Navigation, AStepEndingOnATileSeamGoesOn) {
    World world;
    ASSERT_TRUE(BakePlane(world, 200, 200));
    Object& o = world.CreateObject("Walker");
    auto& agent = o.AddComponent<NavMeshAgent>();
    world.Frame(kFrame);
    for (int f = 0; f < 60; ++f) {
        agent.Move(glm::vec3(0.8f, 0, 0.6f) * (5.0f / 60.0f));
        world.Frame(kFrame);
    }
    EXPECT_NEAR(agent.transform().position().x, 4.0f, 0.05f);
}

TEST_F(Level, MovingTheObjectPutsTheAgentThere) {
    ASSERT_TRUE(surface->Bake());
    NavMeshAgent& agent = Agent("Walker", {5, 0, 5});
    world.Frame(kFrame);
    agent.transform().SetPosition({-5, 0, 10});
    world.Frame(kFrame);
    const glm::vec3 p = agent.transform().position();
    EXPECT_LT(glm::distance(glm::vec2(p.x, p.z), glm::vec2(-5, 10)), 0.05f);
    EXPECT_TRUE(agent.Warp({100, 0, 10}));
    EXPECT_NEAR(agent.transform().position().x, 19.5f, 0.35f) << "warped to the nearest point";
}

TEST_F(Level, TwoAgentsCrossingPassEachOther) {
    obstacle->SetEnabled(false);
    ASSERT_TRUE(surface->Bake());
    NavMeshAgent& a = Agent("A", {0, 0, 5});
    NavMeshAgent& b = Agent("B", {0, 0, 15});
    a.SetDestination({0, 0, 15});
    b.SetDestination({0, 0, 5});
    float closest = 100.0f;
    RunUntil(
        [&] {
            closest = std::min(closest,
                               glm::distance(a.transform().position(), b.transform().position()));
            return !a.hasPath() && !b.hasPath();
        },
        20.0);
    EXPECT_FALSE(a.hasPath());
    EXPECT_FALSE(b.hasPath());
    EXPECT_GT(closest, 0.6f) << "they stepped aside instead of walking through each other";
}

// Every avoidance quality still walks round an agent that stands in the way (a standing
// agent plans nothing of its own, but is kept apart from the walker).
TEST_F(Level, EveryAvoidanceQualityWalksRoundAStandingAgent) {
    obstacle->SetEnabled(false);
    ASSERT_TRUE(surface->Bake());
    for (ObstacleAvoidanceQuality quality :
         {ObstacleAvoidanceQuality::None, ObstacleAvoidanceQuality::Low,
          ObstacleAvoidanceQuality::Medium, ObstacleAvoidanceQuality::High}) {
        NavMeshAgent& standing = Agent("Standing", {0, 0, 10});
        NavMeshAgent& walker = Agent("Walker", {0, 0, 4});
        walker.obstacleAvoidanceType = quality;
        walker.SetDestination({0, 0, 16});
        float closest = 100.0f;
        const bool arrived = RunUntil(
            [&] {
                closest = std::min(closest, glm::distance(walker.transform().position(),
                                                          standing.transform().position()));
                return !walker.hasPath();
            },
            20.0);
        EXPECT_TRUE(arrived) << static_cast<int>(quality);
        EXPECT_NEAR(walker.transform().position().z, 16.0f, 0.6f) << static_cast<int>(quality);
        EXPECT_GT(closest, 0.6f) << static_cast<int>(quality) << ": walked through it";
        world.Destroy(standing.object());
        world.Destroy(walker.object());
        world.Frame(kFrame);
    }
}

// Agents put down on one spot (by a wall, a crowd, a teleport) do not stay stacked.
TEST_F(Level, AgentsOnOneSpotMoveApart) {
    obstacle->SetEnabled(false);
    ASSERT_TRUE(surface->Bake());
    std::vector<NavMeshAgent*> stack;
    for (const char* name : {"A", "B", "C", "D"}) stack.push_back(&Agent(name, {3, 0, 10}));
    RunUntil([] { return false; }, 3.0);
    for (std::size_t i = 0; i < stack.size(); ++i)
        for (std::size_t j = i + 1; j < stack.size(); ++j)
            EXPECT_GT(
                glm::distance(stack[i]->transform().position(), stack[j]->transform().position()),
                0.5f)
                << i << " and " << j << " still overlap";
}

// A gate that closes while an agent walks through the gap: the agent's path is planned
// again on the new mesh, and it stops at the gate instead of walking through it.
// Neighbours are agents in the crowd now: one that left it must not push those it stood
// among from where it stood, whichever update it leaves in.
TEST_F(Level, AnAgentThatLeavesTheCrowdPushesNobody) {
    ASSERT_TRUE(surface->Bake());
    for (int leaveAfter = 1; leaveAfter <= 2; ++leaveAfter) {
        NavMeshAgent& stays = Agent("Stays", {3.0f * static_cast<float>(leaveAfter), 0, 10});
        NavMeshAgent& leaves =
            Agent("Leaves", stays.transform().position() + glm::vec3(0.3f, 0, 0));
        stays.obstacleAvoidanceType = leaves.obstacleAvoidanceType = ObstacleAvoidanceQuality::Low;
        for (int i = 0; i < leaveAfter; ++i) world.Frame(kFrame);
        leaves.SetEnabled(false);
        const glm::vec3 before = stays.transform().position();
        world.Frame(kFrame);
        world.Frame(kFrame);
        EXPECT_LT(glm::distance(stays.transform().position(), before), 1e-4f)
            << "left after " << leaveAfter << " frames";
    }
}

TEST_F(Level, AGateClosingOnAWalkingAgentsPathStopsItBeforeTheGate) {
    obstacle->SetEnabled(false);
    ASSERT_TRUE(surface->Bake());
    NavMeshAgent& agent = Agent("Walker", {0, 0, -12});
    ASSERT_TRUE(agent.SetDestination({0, 0, 12}));
    ASSERT_TRUE(RunUntil([&] { return agent.transform().position().z > -6.0f; }, 10.0));
    obstacle->SetEnabled(true);
    float furthest = -100.0f;
    RunUntil(
        [&] {
            furthest = std::max(furthest, agent.transform().position().z);
            return false;
        },
        8.0);
    EXPECT_LT(furthest, -0.5f) << "walked on through the closed gate";
    EXPECT_GT(agent.transform().position().z, -3.0f) << "stands by the gate, as near as it gets";
    EXPECT_LT(glm::length(agent.velocity()), 0.1f);
}

// Two groups of twenty, followers (Low) and others (Medium), walk through each other and
// back: nobody walks through anybody, and the same start gives the same walk to the bit.
TEST(Navigation, ACrowdCrossingItselfKeepsApartAndRepeatsExactly) {
    Log::SetEcho(false);
    struct Walk {
        std::vector<glm::vec3> end;
        float closest = 100.0f;  // [m] between any two centres, over the whole walk
    };
    auto walk = [] {
        World world;
        EXPECT_TRUE(BakePlane(world, 40, 40));
        std::vector<NavMeshAgent*> agents;
        for (int i = 0; i < 40; ++i) {
            Object& o = world.CreateObject("Agent");
            const float side = i < 20 ? -8.0f : 8.0f;
            o.transform().SetPosition({-4.5f + static_cast<float>(i % 5) * 1.5f, 0,
                                       side + static_cast<float>((i / 5) % 4) * 1.2f});
            auto& a = o.AddComponent<NavMeshAgent>();
            a.radius = 0.3f;
            a.obstacleAvoidanceType =
                i % 2 ? ObstacleAvoidanceQuality::Low : ObstacleAvoidanceQuality::Medium;
            agents.push_back(&a);
        }
        Walk result;
        for (int round = 0; round < 2; ++round) {
            for (std::size_t i = 0; i < agents.size(); ++i) {
                const float side = (i < 20) == (round == 0) ? 9.0f : -9.0f;
                agents[i]->SetDestination({-4.5f + static_cast<float>(i % 5) * 1.5f, 0, side});
            }
            for (int f = 0; f < 480; ++f) {
                world.Frame(kFrame);
                for (std::size_t i = 0; i < agents.size(); ++i)
                    for (std::size_t j = i + 1; j < agents.size(); ++j)
                        result.closest = std::min(result.closest,
                                                  glm::distance(agents[i]->transform().position(),
                                                                agents[j]->transform().position()));
            }
        }
        for (NavMeshAgent* a : agents) result.end.push_back(a->transform().position());
        return result;
    };
    const Walk first = walk();
    const Walk second = walk();
    EXPECT_GT(first.closest, 0.4f) << "two agents of radius 0.3 walked into one another";
    ASSERT_EQ(first.end.size(), second.end.size());
    for (std::size_t i = 0; i < first.end.size(); ++i) {
        EXPECT_EQ(first.end[i].x, second.end[i].x) << i;
        EXPECT_EQ(first.end[i].z, second.end[i].z) << i;
    }
    Log::SetEcho(true);
}

// Agents two kilometres apart spread the crowd wider than its neighbour grid's cells can
// cover: the cells grow, and the agents stacked at one end still find each other.
TEST(Navigation, AgentsFarApartStillFindTheirNeighbours) {
    Log::SetEcho(false);
    World world;
    ASSERT_TRUE(BakePlane(world, 2000, 12));
    std::vector<NavMeshAgent*> agents;
    for (const float x : {-990.0f, 990.0f, 990.0f, 990.0f}) {
        Object& o = world.CreateObject("Agent");
        o.transform().SetPosition({x, 0, x < 0.0f ? -5.0f : 5.0f});  // 1980 m by 10 m
        agents.push_back(&o.AddComponent<NavMeshAgent>());
    }
    for (int i = 0; i < 180; ++i) world.Frame(kFrame);
    for (std::size_t i = 1; i < agents.size(); ++i)
        for (std::size_t j = i + 1; j < agents.size(); ++j)
            EXPECT_GT(
                glm::distance(agents[i]->transform().position(), agents[j]->transform().position()),
                0.5f)
                << i << " and " << j << " still overlap";
    Log::SetEcho(true);
}

TEST(Navigation, ABakeWithNoWalkableGroundIsEmptyAndAgentsStandStill) {
    Log::SetEcho(false);
    Log::Clear();
    World world;
    Object& rock = world.CreateObject("Rock");
    rock.AddComponent<NavMeshSourceTag>().walkable = false;
    auto& surface = world.CreateObject("Surface").AddComponent<NavMeshSurface>();
    Object& walker = world.CreateObject("Walker");
    walker.transform().SetPosition({1, 0, 1});
    auto& agent = walker.AddComponent<NavMeshAgent>();

    EXPECT_FALSE(surface.Bake());
    EXPECT_TRUE(Log::Contains(
        LogLevel::Warning, "Navigation bake: no walkable geometry; the navigation mesh is empty"));
    EXPECT_FALSE(world.facility<NavigationWorld>().hasMesh());
    EXPECT_FALSE(agent.SetDestination({5, 0, 5}));
    agent.Move({1, 0, 0});
    for (int i = 0; i < 30; ++i) world.Frame(kFrame);
    EXPECT_EQ(walker.transform().position(), glm::vec3(1, 0, 1));
    std::vector<glm::vec3> corners;
    EXPECT_EQ(world.facility<NavigationWorld>().CalculatePath({0, 0, 0}, {1, 0, 1}, corners),
              NavPathStatus::Invalid);
    Log::SetEcho(true);
}

TEST_F(Level, NonFiniteAgentPositionsAreRefusedNamingTheObject) {
    ASSERT_TRUE(surface->Bake());
    Object& parent = world.CreateObject("Squad");
    Object& walker = world.CreateObject("Walker", &parent.transform());
    walker.transform().SetPosition({std::numeric_limits<float>::quiet_NaN(), 0, 0});
    auto& agent = walker.AddComponent<NavMeshAgent>();
    world.Frame(kFrame);
    world.Frame(kFrame);
    EXPECT_FALSE(agent.isOnNavMesh());
    EXPECT_EQ(Log::Count(LogLevel::Error), 1u);
    EXPECT_TRUE(
        Log::Contains(LogLevel::Error,
                      "NavMeshAgent on \"Squad/Walker\" has a non-finite position; it stays "
                      "off the navigation mesh until that is fixed"));
    EXPECT_FALSE(agent.SetDestination({0, 0, 10}));
    walker.transform().SetPosition({3, 0, 3});
    world.Frame(kFrame);
    EXPECT_TRUE(agent.isOnNavMesh());
    EXPECT_TRUE(agent.SetDestination({0, 0, 10}));
}

TEST_F(Level, NonFiniteObstaclesAreRefusedUntilFixed) {
    obstacle->size = {4, std::numeric_limits<float>::infinity(), 1};
    ASSERT_TRUE(surface->Bake());
    EXPECT_FALSE(obstacle->isCarved());
    EXPECT_TRUE(Log::Contains(LogLevel::Error,
                              "NavMeshObstacle on \"Gate\" has a non-finite position or size; it "
                              "is not carved until that is fixed"));
    EXPECT_EQ(PathThroughTheWall(), NavPathStatus::Complete);
    obstacle->size = {4, 2, 1};
    world.Frame(kFrame);
    world.Frame(kFrame);
    EXPECT_EQ(PathThroughTheWall(), NavPathStatus::Partial);
}

TEST_F(Level, SourcesOnOtherLayersAreLeftOut) {
    world.Find("WallLeft")->SetLayer(4);
    world.Find("WallRight")->SetLayer(4);
    obstacle->SetEnabled(false);
    surface->layerMask = ~(1u << 4);
    ASSERT_TRUE(surface->Bake());
    std::vector<glm::vec3> corners;
    ASSERT_EQ(navigation().CalculatePath({-10, 0, -20}, {-10, 0, 20}, corners),
              NavPathStatus::Complete);
    EXPECT_EQ(corners.size(), 2u) << "a straight line: the walls were not baked";
}

class CountingLines final : public DebugLines {
public:
    void AddLine(const glm::vec3&, const glm::vec3&, const Color&) override { ++lines; }
    int lines = 0;
};

TEST_F(Level, DebugDrawingOutlinesThePolygons) {
    CountingLines before;
    navigation().DrawDebug(before);
    EXPECT_EQ(before.lines, 0);
    ASSERT_TRUE(surface->Bake());
    CountingLines after;
    navigation().DrawDebug(after);
    EXPECT_GE(after.lines, navigation().polygonCount() * 3);
}

}  // namespace navigation_test
}  // namespace engine

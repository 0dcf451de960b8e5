// The crowd's walking, pinned: a crowd of every avoidance quality crossing a level through
// its obstacles, and a squad stepped into a wall, stand where they stood when this was
// written. A change to how the crowd is computed (not to what it does) keeps them there.

#include <cstdio>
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

namespace engine {
namespace crowd_walk_test {

constexpr double kFrame = 1.0 / 60.0;

struct Snapshot {
    std::vector<glm::vec2> positions;  // x, z of every agent
};

// A 40 × 40 m ground with a house, two obstacles and a wall; 16 agents walk across it and
// back, 8 more are stepped towards the wall as a squad. Positions after 150 and 300 frames.
std::vector<Snapshot> Walk() {
    World world;
    auto source = [&](glm::vec3 p, glm::vec3 size, bool walkable, NavMeshSourceTag::Shape shape) {
        navigation_level::AddSource(world, "Source", p, size, walkable, shape);
    };
    source({0, 0, 0}, {40, 0, 40}, true, NavMeshSourceTag::Shape::Plane);
    source({-6, 1.5f, 2}, {4, 3, 4}, false, NavMeshSourceTag::Shape::Box);  // a house
    source({0, 1, -14}, {30, 2, 1}, false, NavMeshSourceTag::Shape::Box);   // a wall
    for (const auto& [p, shape] : {std::pair{glm::vec3(5, 0.5f, 0), NavMeshObstacle::Shape::Box},
                                   {glm::vec3(0, 0.5f, 6), NavMeshObstacle::Shape::Cylinder}}) {
        Object& o = world.CreateObject("Obstacle");
        o.transform().SetPosition(p);
        auto& ob = o.AddComponent<NavMeshObstacle>();
        ob.shape = shape;
        ob.size = {2, 1, 2};
    }
    EXPECT_TRUE(world.CreateObject("Surface").AddComponent<NavMeshSurface>().Bake());

    std::vector<NavMeshAgent*> walkers, squad;
    for (int i = 0; i < 16; ++i) {
        Object& o = world.CreateObject("Walker");
        o.transform().SetPosition(
            {-12.0f + static_cast<float>(i % 8) * 3.0f, 0, i < 8 ? 14.0f : -8.0f});
        auto& a = o.AddComponent<NavMeshAgent>();
        a.radius = 0.4f;
        a.obstacleAvoidanceType = static_cast<ObstacleAvoidanceQuality>(i % 4);
        walkers.push_back(&a);
    }
    for (int i = 0; i < 8; ++i) {
        Object& o = world.CreateObject("Squad");
        o.transform().SetPosition({12.0f + static_cast<float>(i % 4) * 1.0f, 0,
                                   -6.0f + static_cast<float>(i / 4) * 1.0f});
        auto& a = o.AddComponent<NavMeshAgent>();
        a.radius = 0.4f;
        a.obstacleAvoidanceType = ObstacleAvoidanceQuality::Low;
        a.givesWay = i != 0;
        squad.push_back(&a);
    }
    std::vector<Snapshot> snapshots;
    for (int round = 0; round < 2; ++round) {
        for (std::size_t i = 0; i < walkers.size(); ++i) {
            const bool north = (i < 8) == (round == 0);
            walkers[i]->SetDestination(
                {-10.0f + static_cast<float>((i * 5) % 8) * 3.0f, 0, north ? -8.0f : 14.0f});
        }
        for (int f = 0; f < 150; ++f) {
            // The squad steps as one towards the wall, and slides along it.
            for (NavMeshAgent* a : squad) a->Move(glm::vec3(-0.02f, 0, -0.05f));
            world.Frame(kFrame);
        }
        Snapshot s;
        for (const auto* list : {&walkers, &squad})
            for (const NavMeshAgent* a : *list)
                s.positions.push_back({a->transform().position().x, a->transform().position().z});
        snapshots.push_back(s);
    }
    return snapshots;
}

// Where they stood when this was written (x, z), after 150 frames and after 300.
const float kExpected[2][24][2] = {
    {
        {-11.2744827f, 6.01955986f},  {-5.71630144f, 7.25426388f},   {-3.74066567f, 6.40777349f},
        {-2.05113506f, 6.37145519f},  {0.984250844f, 7.44489622f},   {2.32475853f, 6.3396349f},
        {6.454638f, 6.30360556f},     {7.36581087f, 8.2764616f},     {-11.2744827f, -0.0195868053f},
        {-5.22448969f, -2.2758112f},  {-3.41160917f, -0.684016764f}, {0.448904186f, -1.32188535f},
        {1.14099288f, -0.247619197f}, {1.23268008f, -3.31215382f},   {3.40621972f, -1.80420959f},
        {4.77531385f, -3.16272879f},  {8.99993134f, -12.7999992f},   {9.99993134f, -12.7999992f},
        {10.9999313f, -12.7999992f},  {11.9999313f, -12.7999992f},   {8.99993134f, -11.999999f},
        {9.99993134f, -12.0007935f},  {10.9999313f, -12.0007935f},   {11.9999313f, -12.0007935f},
    },
    {
        {-10.2673216f, 11.7372952f},   {0.353192896f, 11.1362467f},  {-4.57788515f, 11.1374922f},
        {3.20531654f, 9.20380878f},    {1.92607296f, 13.6379604f},   {-2.13985801f, 6.05379677f},
        {7.89479685f, 11.5082932f},    {1.63702381f, 12.5332975f},   {-10.2673149f, -5.73735189f},
        {1.19957232f, -5.41323948f},   {-3.7600317f, -4.80030537f},  {7.24362707f, -4.09308338f},
        {1.98213422f, -6.11632109f},   {-4.67723083f, -7.02248907f}, {6.84884119f, -6.48030901f},
        {-0.614706397f, -7.99049044f}, {5.99986362f, -12.7999992f},  {6.99837732f, -12.7999992f},
        {7.99986029f, -12.7999992f},   {8.99986267f, -12.7999992f},  {6.00595093f, -12.0000219f},
        {7.00136614f, -12.0007982f},   {7.99986315f, -12.0007935f},  {8.99986267f, -12.0007935f},
    },
};

TEST(CrowdWalk, EveryAgentStandsWhereItStoodAfterTheSameSteps) {
    Log::SetEcho(false);
    const std::vector<Snapshot> walked = Walk();
    ASSERT_EQ(walked.size(), 2u);
    std::string table;  // for kExpected, when the walking changes on purpose
    bool same = true;
    for (std::size_t s = 0; s < walked.size(); ++s) {
        table += "    {";
        ASSERT_EQ(walked[s].positions.size(), 24u);
        for (std::size_t i = 0; i < walked[s].positions.size(); ++i) {
            const glm::vec2 p = walked[s].positions[i];
            char entry[64];
            std::snprintf(entry, sizeof entry, "%s{%.9gf, %.9gf}", i ? ", " : "", p.x, p.y);
            table += entry;
            // Float noise only: another compiler or maths library may round a step otherwise.
            same = same && std::abs(p.x - kExpected[s][i][0]) < 1e-3f &&
                   std::abs(p.y - kExpected[s][i][1]) < 1e-3f;
        }
        table += "},\n";
    }
    EXPECT_TRUE(same) << "the crowd walks otherwise now; it stands at\n" << table;
    Log::SetEcho(true);
}

}  // namespace crowd_walk_test
}  // namespace engine

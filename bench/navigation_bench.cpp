// Navigation: a level bake with obstacles, and crowd updates of 25 to 200 agents.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/core/allocation_counter.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/navigation/nav_mesh_agent.h"
#include "engine/navigation/nav_mesh_obstacle.h"
#include "engine/navigation/nav_mesh_source.h"
#include "engine/navigation/nav_mesh_surface.h"
#include "engine/navigation/navigation_world.h"

namespace {

// A 60 × 60 m ground with 20 obstacles (trees, stones, locked tiles) and a few solid houses.
engine::NavMeshSurface& BuildLevel(engine::World& world) {
    // The plane is flat, 60 m along x and z, and serves as the walkable ground that the houses and
    // obstacles below stand on.
    engine::Object& ground = world.CreateObject("Ground");
    auto& tag = ground.AddComponent<engine::NavMeshSourceTag>();
    tag.shape = engine::NavMeshSourceTag::Shape::Plane;
    tag.size = {60, 0, 60};
    for (int i = 0; i < 4; ++i) {
        engine::Object& house = world.CreateObject("House");
        // Four houses in a row at x = -20, -7, 6 and 19. The height 1.5 is half of the 3 m box, so
        // a box centred there rests on the ground.
        house.transform().SetPosition({-20.0f + 13.0f * static_cast<float>(i), 1.5f, -22.0f});
        auto& h = house.AddComponent<engine::NavMeshSourceTag>();
        h.size = {5, 3, 5};
        h.walkable = false;
    }
    for (int i = 0; i < 20; ++i) {
        engine::Object& o = world.CreateObject("Obstacle");
        // A grid of five columns and four rows, x from -24 to 24 and z from -10 to 20: i = 7 gives
        // column 2, row 1, so (0, 0.5, 0).
        o.transform().SetPosition({-24.0f + 12.0f * static_cast<float>(i % 5), 0.5f,
                                   -10.0f + 10.0f * static_cast<float>(i / 5)});
        auto& ob = o.AddComponent<engine::NavMeshObstacle>();
        ob.shape =
            i % 2 ? engine::NavMeshObstacle::Shape::Cylinder : engine::NavMeshObstacle::Shape::Box;
        // A multiple of 4 is even, so the five large obstacles are all boxes. The other five boxes
        // and the ten cylinders are 1.2 m wide.
        ob.size = i % 4 == 0 ? glm::vec3(6, 1, 6) : glm::vec3(1.2f, 1, 1.2f);
    }
    // The surface is handed back unbaked: callers run Bake() themselves, which lets one benchmark
    // time it and the other keep it in the setup.
    return world.CreateObject("Surface").AddComponent<engine::NavMeshSurface>();
}

void BakeLevel60x60With20Obstacles(benchmark::State& state) {
    engine::Log::SetEcho(false);
    engine::World world;
    auto& surface = BuildLevel(world);
    for (auto _ : state) benchmark::DoNotOptimize(surface.Bake());
    state.counters["polygons"] = world.facility<engine::NavigationWorld>().polygonCount();
}
BENCHMARK(BakeLevel60x60With20Obstacles)->Unit(benchmark::kMillisecond);

void CrowdUpdate(benchmark::State& state) {
    engine::Log::SetEcho(false);
    const int count = static_cast<int>(state.range(0));
    engine::World world;
    BuildLevel(world).Bake();
    std::vector<engine::NavMeshAgent*> agents;
    for (int i = 0; i < count; ++i) {
        engine::Object& o = world.CreateObject("Worker");
        o.transform().SetPosition({-25.0f + static_cast<float>(i % 20) * 2.5f, 0.0f,
                                   22.0f - static_cast<float>(i / 20) * 2.0f});
        agents.push_back(&o.AddComponent<engine::NavMeshAgent>());
    }
    // Everyone walks back and forth across the level, through the obstacles and each other.
    auto retarget = [&](int round) {
        for (int i = 0; i < count; ++i) {
            const float x = -25.0f + static_cast<float>((i * 7 + round * 3) % 20) * 2.5f;
            agents[static_cast<std::size_t>(i)]->SetDestination({x, 0, round % 2 ? 22.0f : -15.0f});
        }
    };
    int round = 0;
    retarget(round);
    int frames = 0;
    // Whole frames of the game's length: the crowd steps by the frame's time, so its agents
    // walk (an update of its own, with no time gone by, would leave them standing).
    auto update = [&] {
        world.Frame(1.0 / 60.0);
        if (++frames % 600 == 0) retarget(++round);
    };
    for (int i = 0; i < 120; ++i) update();
    // Every update's own time, for the median and the slow ones among them.
    std::vector<double> ms;
    ms.reserve(std::size_t(1) << 21);
    const std::uint64_t before = engine::AllocationCount();
    std::int64_t updates = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        update();
        const auto end = std::chrono::steady_clock::now();
        if (ms.size() < ms.capacity())
            ms.push_back(std::chrono::duration<double, std::milli>(end - start).count());
        ++updates;
    }
    state.counters["allocsPerUpdate"] = benchmark::Counter(
        static_cast<double>(engine::AllocationCount() - before) / static_cast<double>(updates));
    std::sort(ms.begin(), ms.end());
    const auto at = [&](double q) { return ms[static_cast<std::size_t>(q * double(ms.size() - 1))]; };
    state.counters["medianMs"] = at(0.5);
    state.counters["p99Ms"] = at(0.99);
    state.counters["usPerAgent"] = at(0.5) * 1000.0 / count;
}
BENCHMARK(CrowdUpdate)->Arg(25)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

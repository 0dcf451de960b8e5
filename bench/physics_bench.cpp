// A physics step of a level-sized scene: 300 trigger colliders, 30 of them moving.

#include <cmath>
#include <cstdint>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/core/allocation_counter.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"

namespace {

// The scene is built once and only step() runs in the timed loop, which covers moving the 30
// transforms as well as the physics step itself.
void PhysicsStep300Colliders30Moving(benchmark::State& state) {
    engine::World world;
    auto& physics = world.facility<engine::PhysicsWorld>();
    std::vector<engine::Transform*> movers;
    for (int i = 0; i < 300; ++i) {
        engine::Object& o = world.CreateObject("Zone");
        // Zones on a 60 × 60 m level, a few overlapping their neighbours.
        o.transform().SetPosition(
            {static_cast<float>(i % 20) * 3.0f, 0.0f, static_cast<float>(i / 20) * 4.0f});
        // The shapes take turns, 100 of each. As 10 and 3 share no factor, the movers picked below
        // are also split evenly, ten of each shape.
        if (i % 3 == 0) {
            auto& c = o.AddComponent<engine::SphereCollider>();
            c.radius = 1.2f;
            c.isTrigger = true;
        } else if (i % 3 == 1) {
            auto& c = o.AddComponent<engine::BoxCollider>();
            c.size = {2.5f, 2.0f, 2.5f};
            c.isTrigger = true;
        } else {
            auto& c = o.AddComponent<engine::CapsuleCollider>();
            c.radius = 0.4f;
            c.height = 1.8f;
            c.isTrigger = true;
        }
        if (i % 10 == 0) movers.push_back(&o.transform());
    }
    float t = 0.0f;
    auto step = [&] {
        t += 0.02f;
        for (std::size_t m = 0; m < movers.size(); ++m) {
            // Each mover runs one unit of phase ahead of the previous one, and the different
            // factors for x and z keep the paths from being plain circles. All stay within 5 to 55
            // on both axes: mover 4 at t = 0.02 has phase 4.02 and stands near (52.6, 0, 38.9).
            const float phase = t + static_cast<float>(m);
            movers[m]->SetPosition({30.0f + 25.0f * std::sin(phase * 0.5f), 0.0f,
                                    30.0f + 25.0f * std::cos(phase * 0.3f)});
        }
        physics.PhysicsStep(world);
    };
    for (int i = 0; i < 200; ++i) step();  // warm: every pair the walk makes has been seen
    // Read after the warm-up, so the allocations of setup and first contacts are left out.
    const std::uint64_t before = engine::AllocationCount();
    std::int64_t steps = 0;
    for (auto _ : state) {
        step();
        ++steps;
    }
    state.counters["allocsPerStep"] = benchmark::Counter(
        static_cast<double>(engine::AllocationCount() - before) / static_cast<double>(steps));
    // The contacts after the last step only, so the figure depends on where the movers stopped.
    state.counters["contacts"] = static_cast<double>(physics.contactCount());
}
BENCHMARK(PhysicsStep300Colliders30Moving)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

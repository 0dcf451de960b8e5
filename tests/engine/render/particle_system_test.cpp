/*
 * Drives particle systems through whole world frames of 1/60 s and checks their bursts, stopping,
 * cap and allocations. Systems are configured on an inactive object and start when it is
 * activated, so the first frame already sees the final settings.
 */
#include "engine/render/particle_system.h"

#include <gtest/gtest.h>

#include "engine/core/allocation_counter.h"
#include "engine/core/world.h"
#include "engine/render/register_render_types.h"
#include "engine/render/renderer.h"

namespace engine {
namespace particle_system_test {

class ParticleSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterRenderTypes();
        world.MakeCurrent();
    }
    // The object stays inactive until every field is set; otherwise the system could start with
    // its default burst and rate.
    ParticleSystem& Make(bool loop, int burst, float rate) {
        Object& o = world.CreateObject("Burst");
        o.SetActive(false);
        auto& p = o.AddComponent<ParticleSystem>();
        p.loop = loop;
        p.burst = burst;
        p.rate = rate;
        p.duration = 0.5f;
        p.lifetime = 0.3f;
        o.SetActive(true);
        return p;
    }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) world.Frame(1.0 / 60.0);
    }
    World world;
};

TEST_F(ParticleSystemTest, ABurstPlaysOnAwakeAndEnds) {
    ParticleSystem& p = Make(false, 12, 0.0f);
    Run(1);
    EXPECT_TRUE(p.isPlaying());
    EXPECT_EQ(p.particleCount(), 12u);
    for (const auto& particle : p.particles()) EXPECT_GT(particle.velocity.y, 0.0f);
    // The longest possible life is 0.5 + 0.36 = 0.86 s, and 60 more frames make a full second.
    Run(60);  // past the duration and every lifetime (at most 0.36 s)
    EXPECT_FALSE(p.isPlaying());
    EXPECT_EQ(p.particleCount(), 0u);
}

TEST_F(ParticleSystemTest, StopEndsEmittingButLetsParticlesLive) {
    ParticleSystem& p = Make(true, 5, 60.0f);
    // Six frames are 0.1 s, in which a rate of 60 adds about six particles to the burst of five.
    Run(6);
    const std::size_t before = p.particleCount();
    EXPECT_GT(before, 5u);
    p.Stop();
    EXPECT_FALSE(p.isPlaying());
    EXPECT_EQ(p.particleCount(), before);
    Run(1);
    EXPECT_LE(p.particleCount(), before);
    Run(60);
    EXPECT_EQ(p.particleCount(), 0u);
    p.Play();
    EXPECT_TRUE(p.isPlaying());
    // No frame has run since Play, so the burst must come from the call itself.
    EXPECT_EQ(p.particleCount(), 5u);
}

TEST_F(ParticleSystemTest, NeverMoreThanMaxAndNoAllocationOnceRunning) {
    Object& o = world.CreateObject("Fountain");
    o.SetActive(false);
    auto& p = o.AddComponent<ParticleSystem>();
    p.loop = true;
    // The burst alone exceeds the cap of 40, so the cap must hold for bursts as well as for the
    // steady rate.
    p.burst = 50;
    p.rate = 1000.0f;
    p.maxParticles = 40;
    o.SetActive(true);
    Run(5);
    EXPECT_EQ(p.particleCount(), 40u);
    // Counted only after five frames, so that allocations made while starting up are left out.
    const auto before = AllocationCount();
    Run(30);
    EXPECT_EQ(AllocationCount() - before, 0u);
    EXPECT_LE(p.particleCount(), 40u);
    // Headless: nothing made a renderer.
    EXPECT_EQ(world.findFacility<Renderer>(), nullptr);
}

}  // namespace particle_system_test
}  // namespace engine

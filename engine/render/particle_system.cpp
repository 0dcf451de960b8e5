/*
 * Simulates particles on the CPU: Play starts a cycle with a burst, and each Update first ages and
 * moves what is alive, then emits what the rate calls for. Awake must come first, as it reserves
 * the storage whose capacity limits Emit. Two flags carry the state: emitting ends with the last
 * cycle, playing only once the last particle has died, or at once on Stop.
 */
#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/render/render_scene.h"

namespace engine {

namespace {

Color Lerp(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

}  // namespace

void ParticleSystem::Awake() {
    maxParticles = std::clamp(maxParticles, 1, 10000);
    // Emit stops at this capacity, so push_back does not reallocate, and changing maxParticles
    // afterwards has no effect.
    particles_.reserve(static_cast<std::size_t>(maxParticles));
    // Gives systems with different instance ids different sequences.
    seed_ ^= static_cast<std::uint32_t>(object().GetInstanceID()) * 2654435761u;
}

void ParticleSystem::Start() {
    // A Play called before Start is left running, without a second burst.
    if (playOnAwake && !playing_) Play();
}

void ParticleSystem::OnEnable() {
    if (RenderScene* scene = RenderScene::Of(*this)) scene->Add(this);
}

void ParticleSystem::OnDisable() {
    if (RenderScene* scene = RenderScene::Of(*this)) scene->Remove(this);
}

// Also restarts a running system; particles already out stay and count towards the limit.
void ParticleSystem::Play() {
    playing_ = true;
    emitting_ = true;
    cycleTime_ = 0.0f;
    emitDebt_ = 0.0f;
    Emit(burst);
}

void ParticleSystem::Stop() {
    playing_ = false;
    emitting_ = false;
}

void ParticleSystem::Clear() {
    particles_.clear();
}

float ParticleSystem::NextRandom() {
    seed_ ^= seed_ << 13;
    seed_ ^= seed_ >> 17;
    seed_ ^= seed_ << 5;
    // Keeps the upper 24 bits, which a float holds exactly, so the result stays below 1.
    return static_cast<float>(seed_ >> 8) / static_cast<float>(1u << 24);
}

void ParticleSystem::Emit(int count) {
    const Transform& t = transform();
    const glm::vec3 origin = t.position();
    const glm::vec3 up = t.up(), right = t.right(), forward = t.forward();
    const float maxAngle = glm::radians(std::clamp(spread, 0.0f, 180.0f));
    const std::size_t capacity =
        particles_.capacity() ? particles_.capacity() : static_cast<std::size_t>(maxParticles);
    for (int i = 0; i < count && particles_.size() < capacity; ++i) {
        // A direction uniformly spread over the cap of the cone.
        const float cosMax = std::cos(maxAngle);
        // Equal steps of the cosine cover equal areas of the sphere; a uniform angle would crowd
        // the axis. For spread 45, cosMax is 0.707, and a random 0.5 gives 0.854, about 31
        // degrees.
        const float cosA = 1.0f - NextRandom() * (1.0f - cosMax);
        const float sinA = std::sqrt(std::max(0.0f, 1.0f - cosA * cosA));
        const float around = NextRandom() * glm::two_pi<float>();
        const glm::vec3 dir =
            up * cosA + (right * std::cos(around) + forward * std::sin(around)) * sinA;
        Particle p;
        p.position = origin;
        p.velocity = dir * speed * (0.75f + 0.5f * NextRandom());
        // The lower bound keeps age / lifetime from dividing by zero.
        p.lifetime = std::max(lifetime, 1e-3f) * (0.8f + 0.4f * NextRandom());
        particles_.push_back(p);
    }
}

void ParticleSystem::Update() {
    const float dt = Time::deltaTime();
    // Age and move the live particles; the dead are swapped out.
    for (std::size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // The last particle takes this place, so i stays put to process it next; the order is
            // not kept.
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        p.velocity.y -= gravity * dt;
        p.position += p.velocity * dt;
        ++i;
    }
    if (emitting_) {
        cycleTime_ += dt;
        const float emitEnd = std::min(cycleTime_, duration);
        const float emitStart = emitEnd - std::min(dt, emitEnd);
        // Carries the fraction between frames: at rate 20 and a full step of 0.125 s, 2.5 are due,
        // 2 go out, and the next frame has 3.
        emitDebt_ += std::max(rate, 0.0f) * (emitEnd - emitStart);
        const int n = static_cast<int>(emitDebt_);
        emitDebt_ -= static_cast<float>(n);
        Emit(n);
        if (cycleTime_ >= duration) {
            if (loop) {
                cycleTime_ = 0.0f;
                emitDebt_ = 0.0f;
                // Play made the first cycle's burst; this one opens each later cycle.
                Emit(burst);
            } else {
                emitting_ = false;
            }
        }
    }
    if (playing_ && !emitting_ && particles_.empty()) playing_ = false;
}

float ParticleSystem::SizeOf(const Particle& p) const {
    const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    // With sizes 0.3 to 0.1, a quarter of the way through life gives 0.25.
    return startSize + (endSize - startSize) * t;
}

Color ParticleSystem::ColorOf(const Particle& p) const {
    return Lerp(startColor, endColor, std::clamp(p.age / p.lifetime, 0.0f, 1.0f));
}

}  // namespace engine

#pragma once
// ParticleSystem: bursts and short loops of billboard particles (hits, sparkles, emojis).
//
// Play() starts emitting at the object's position: `burst` particles at once, then `rate`
// a second for `duration` seconds (again and again when `loop`). Particles live in the
// world (they stay where they were emitted while the object moves), fly from the emitter
// within `spread` degrees of the object's up direction, fall with `gravity`, and change
// size and colour over their life. The simulation runs in Update, headless too, and
// allocates nothing after Awake (at most `maxParticles` live at once).
//
// Content: {"type": "ParticleSystem", "burst": 12, "lifetime": 0.6, "speed": 3,
//           "startColor": "#f7c948", "endColor": "#f7c94800", "playOnAwake": true}

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/color.h"
#include "engine/core/component.h"

namespace engine {

class Sprite;

class ParticleSystem : public Component {
public:
    struct Particle {
        glm::vec3 position{0.0f};  ///< [m] world
        glm::vec3 velocity{0.0f};  ///< [m/s]
        float age = 0.0f;          ///< [s]
        float lifetime = 1.0f;     ///< [s] > 0
    };

    float duration = 1.0f;  ///< [s] of emission per cycle, >= 0
    bool loop = false;
    bool playOnAwake = true;
    int burst = 10;          ///< particles at the start of each cycle, >= 0
    float rate = 0.0f;       ///< particles per second while emitting, >= 0
    float lifetime = 0.8f;   ///< [s] > 0
    float speed = 2.0f;      ///< [m/s] at emission
    float spread = 45.0f;    ///< [deg] half-angle of the cone around the object's up
    float gravity = 4.0f;    ///< [m/s^2] downwards
    float startSize = 0.3f;  ///< [m]
    float endSize = 0.1f;    ///< [m]
    Color startColor;
    Color endColor{1.0f, 1.0f, 1.0f, 0.0f};
    int maxParticles = 200;           ///< 1..10000
    std::shared_ptr<Sprite> texture;  ///< optional; null: soft round dots

    void Play();
    // Stops emitting; the particles already out live their life.
    void Stop();
    // Removes every live particle.
    void Clear();
    // Emitting, or (after the last cycle of a burst) particles still alive; false after Stop.
    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return emitting_; }
    std::size_t particleCount() const { return particles_.size(); }
    const std::vector<Particle>& particles() const { return particles_; }

    // Size and colour of a particle now.
    float SizeOf(const Particle& p) const;
    Color ColorOf(const Particle& p) const;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;

    template <class B>
    static void Describe(B& type) {
        type.Field("duration", &ParticleSystem::duration);
        type.Field("loop", &ParticleSystem::loop);
        type.Field("playOnAwake", &ParticleSystem::playOnAwake);
        type.Field("burst", &ParticleSystem::burst);
        type.Field("rate", &ParticleSystem::rate);
        type.Field("lifetime", &ParticleSystem::lifetime);
        type.Field("speed", &ParticleSystem::speed);
        type.Field("spread", &ParticleSystem::spread);
        type.Field("gravity", &ParticleSystem::gravity);
        type.Field("startSize", &ParticleSystem::startSize);
        type.Field("endSize", &ParticleSystem::endSize);
        type.Field("startColor", &ParticleSystem::startColor);
        type.Field("endColor", &ParticleSystem::endColor);
        type.Field("maxParticles", &ParticleSystem::maxParticles);
        type.Field("texture", &ParticleSystem::texture);
    }

private:
    void Emit(int count);
    float NextRandom();  // 0..1, the system's own sequence (the game's random is untouched)

    std::vector<Particle> particles_;
    bool playing_ = false;
    bool emitting_ = false;
    float cycleTime_ = 0.0f;
    float emitDebt_ = 0.0f;
    std::uint32_t seed_ = 0x9e3779b9u;
};

}  // namespace engine

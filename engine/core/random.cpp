#include "engine/core/random.h"

namespace engine {
namespace {

// xoshiro128** seeded through splitmix64: small, fast and the same sequence on every
// platform and standard library, so a seeded run repeats exactly.
struct Generator {
    std::uint32_t s[4];

    void Seed(std::uint64_t seed) {
        for (auto& word : s) {
            seed += 0x9E3779B97F4A7C15ull;
            std::uint64_t z = seed;
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
            word = static_cast<std::uint32_t>((z ^ (z >> 31)) >> 16);
        }
        if ((s[0] | s[1] | s[2] | s[3]) == 0) s[0] = 1;
    }

    static std::uint32_t Rotl(std::uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

    std::uint32_t Next() {
        const std::uint32_t result = Rotl(s[1] * 5, 7) * 9;
        const std::uint32_t t = s[1] << 9;
        s[2] ^= s[0];
        s[3] ^= s[1];
        s[1] ^= s[2];
        s[0] ^= s[3];
        s[2] ^= t;
        s[3] = Rotl(s[3], 11);
        return result;
    }
};

Generator& Gen() {
    static Generator g = [] {
        Generator fresh{};
        fresh.Seed(0x5EED);
        return fresh;
    }();
    return g;
}

}  // namespace

void Random::Seed(std::uint64_t seed) {
    Gen().Seed(seed);
}

std::uint32_t Random::Next() {
    return Gen().Next();
}

float Random::Value() {
    // 24 random bits over 2^24 - 1 reach both 0 and 1 exactly.
    return static_cast<float>(Next() >> 8) / static_cast<float>(0xFFFFFF);
}

float Random::Range(float min, float max) {
    return min + (max - min) * Value();
}

int Random::Range(int min, int max) {
    if (max <= min) return min;
    const std::uint32_t span = static_cast<std::uint32_t>(static_cast<std::int64_t>(max) - min);
    // Rejection keeps every value equally likely.
    const std::uint32_t limit = UINT32_MAX - (UINT32_MAX % span);
    std::uint32_t draw;
    do {
        draw = Next();
    } while (draw >= limit);
    return static_cast<int>(static_cast<std::int64_t>(min) + draw % span);
}

}  // namespace engine

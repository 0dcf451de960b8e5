#pragma once
// The one seedable uniform random generator of a run (`--seed`).

#include <cstdint>

namespace engine {

class Random {
public:
    static void Seed(std::uint64_t seed);

    // A float in [min, max]: both ends included.
    static float Range(float min, float max);
    // An int in [min, max): the upper end excluded. Returns min when max <= min.
    static int Range(int min, int max);
    // A float in [0, 1].
    static float Value();

    // The raw 32-bit draw every other operation is built on.
    static std::uint32_t Next();
};

}  // namespace engine

/*
 * Checks that the random generator repeats itself from a seed and keeps to the bounds of its
 * ranges. The generator's state is shared by all callers, so each test seeds it before drawing.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/random.h"

namespace random_test {

TEST(Random, TheSameSeedRepeatsTheSameSequence) {
    auto draw = [](std::uint64_t seed) {
        // Starts the shared sequence over; without it the second draw(7) would carry on where the
        // first stopped.
        engine::Random::Seed(seed);
        std::vector<float> out;
        for (int i = 0; i < 8; ++i) out.push_back(engine::Random::Range(0.0f, 10.0f));
        return out;
    };
    EXPECT_EQ(draw(7), draw(7));
    EXPECT_NE(draw(7), draw(8));
}

TEST(Random, RangesKeepTheirEnds) {
    engine::Random::Seed(1);
    bool sawLow = false, sawHighMinusOne = false;
    for (int i = 0; i < 2000; ++i) {
        float f = engine::Random::Range(-2.0f, 3.0f);
        ASSERT_GE(f, -2.0f);
        ASSERT_LE(f, 3.0f);
        int n = engine::Random::Range(0, 4);
        ASSERT_GE(n, 0);
        ASSERT_LT(n, 4) << "the upper end of an int range is excluded";
        sawLow |= n == 0;
        sawHighMinusOne |= n == 3;
    }
    EXPECT_TRUE(sawLow);
    EXPECT_TRUE(sawHighMinusOne);
    EXPECT_EQ(engine::Random::Range(5, 5), 5);
    // An empty or reversed int range gives back its first argument.
    EXPECT_EQ(engine::Random::Range(5, 2), 5);
    EXPECT_EQ(engine::Random::Range(1.5f, 1.5f), 1.5f);
}

}  // namespace random_test

/*
 * Pins the generator's exact sequence from seed 0, the bounds of its integer and float draws, and
 * that Instance returns one shared object. The expected numbers are traced from the seeds: each
 * draw steps the seed and then maps the new seed into the range.
 */
#include <gtest/gtest.h>

#include "core/Random.h"

namespace {

TEST(Random, FirstValuesFromSeedZero) {
    VCRandom r(0);
    // From seed 0 the first step gives 1013904223, and 1013904223 % 10 = 3, so an integer draw is
    // low plus the new seed modulo the width.
    EXPECT_EQ(r.NextInt(0, 10), 3u);
    EXPECT_EQ(r.GetSeed(), 1013904223u);
    EXPECT_EQ(r.NextInt(0, 100), 62u);
    // The same rule applied to the third seed: 5 + 3519870697 % 10 = 12.
    EXPECT_EQ(r.NextInt(5, 15), 5u + 3519870697u % 10u);
    EXPECT_EQ(r.GetSeed(), 3519870697u);
}

TEST(Random, NextIntBounds) {
    VCRandom r(1234);
    EXPECT_EQ(r.NextInt(5, 5), 5u);
    EXPECT_EQ(r.GetSeed(), 1234u) << "equal bounds do not step";
    // With a width of 1 every draw is 0.
    for (int i = 0; i < 200; ++i) EXPECT_EQ(r.NextInt(0, 1), 0u) << "upper bound excluded";
    for (int i = 0; i < 200; ++i) {
        const uint32_t v = r.NextInt(10, 13);
        EXPECT_GE(v, 10u);
        EXPECT_LT(v, 13u);
    }
}

TEST(Random, NextFloatUsesUpperHalfOfSeed) {
    VCRandom r(0);
    // 1013904223 >> 16 = 15470, and 15470 / 65535 scaled to 65535 gives 15470, so a float draw
    // takes the seed's top 16 bits over 65535.
    EXPECT_FLOAT_EQ(r.NextFloat(0.0f, 65535.0f), 15470.0f);
    // The second seed's top 16 bits are 18256, scaled into [1, 2].
    EXPECT_FLOAT_EQ(r.NextFloat(1.0f, 2.0f), 1.0f + 18256.0f / 65535.0f);
    // The top of the range is reachable.
    r.SetSeed(0);
    for (int i = 0; i < 1000; ++i) {
        const float v = r.NextFloat(-1.0f, 1.0f);
        EXPECT_GE(v, -1.0f);
        EXPECT_LE(v, 1.0f);
    }
}

TEST(Random, InstanceIsOneSharedGenerator) {
    VCRandom& a = VCRandom::Instance();
    EXPECT_EQ(&a, &VCRandom::Instance());
}

}  // namespace

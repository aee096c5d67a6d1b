/*
 * Tests the shared generator, whose state is the global seed, so each test sets the seed first. It
 * covers the steps and range of frand, the mean and spread of nrand, and nrandBlock against
 * repeated nrand calls.
 */
#include "dsp/Random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using VNT::DSP::seed;

TEST (Random, FrandFollowsTheXorshiftSequence)
{
    seed = 1u;
    // 4.656612873077393e-10 is 1/2^31, so frand is the new seed divided by 2^31 and lies in [0,
    // 2).
    EXPECT_EQ (VNT::DSP::frand(), 1082269761.0 * 4.656612873077393e-10);
    EXPECT_EQ (seed, 1082269761u);
    EXPECT_NEAR (VNT::DSP::frand(), 0.34378, 1e-5);
    EXPECT_EQ (seed, 738268225u);
}

TEST (Random, FrandStaysInZeroToTwo)
{
    seed = 0x9e3779b9u;
    for (int i = 0; i < 100000; ++i)
    {
        const double x = VNT::DSP::frand();
        ASSERT_GE (x, 0.0);
        ASSERT_LT (x, 2.0);
    }
}

TEST (Random, NrandHasUnitVarianceAroundItsOffsetMean)
{
    seed = 12345u;
    const int n = 200000;
    double sum = 0.0, squares = 0.0;
    for (int i = 0; i < n; ++i)
    {
        const double x = VNT::DSP::nrand();
        sum += x;
        squares += x * x;
    }
    const double mean = sum / n;
    // Over 200000 draws, the mean sits at the offset and the standard deviation at 1, each within
    // 0.01.
    EXPECT_NEAR (mean, 10.0 * 0.5477225575051661, 0.01);
    EXPECT_NEAR (std::sqrt (squares / n - mean * mean), 1.0, 0.01);
}

class NrandBlock : public testing::TestWithParam<int>
{
};

TEST_P (NrandBlock, IsExactlyTheSequenceOfNrandCalls)
{
    const int count = GetParam();
    for (const uint32_t start : { 1u, 0x80000000u, 0xdeadbeefu, 0xffffffffu })
    {
        seed = start;
        std::vector<double> expected ((size_t) count);
        for (auto& x : expected)
            x = VNT::DSP::nrand();
        const uint32_t end = seed;

        seed = start;
        std::vector<double> block ((size_t) count, -1.0);
        VNT::DSP::nrandBlock (block.data(), count);
        // The block must match the single calls value by value and leave the seed where they did.
        EXPECT_EQ (seed, end) << "leaves the generator where the calls would";
        for (int i = 0; i < count; ++i)
            ASSERT_EQ (block[(size_t) i], expected[(size_t) i]) << "value " << i << " from " << start;
    }
}

INSTANTIATE_TEST_SUITE_P (Counts, NrandBlock, testing::Values (0, 1, 7, 8, 9, 64, 101));
} // namespace

#include "dsp/Oversampling.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

namespace
{
constexpr double pi = 3.141592653589793;

struct Filters
{
    explicit Filters (int n)
        : factor (n)
        , up ((size_t) n * 33)
        , down ((size_t) (32 * n + 1))
    {
        VNT::DSP::designOversamplingFilters (n, up.data(), down.data());
    }

    // Gain of the decimation filter at `f`, a fraction of the oversampled rate.
    double downGain (double f) const
    {
        std::complex<double> sum;
        for (size_t k = 0; k < down.size(); ++k)
            sum += down[k] * std::polar (1.0, -2.0 * pi * f * (double) k);
        return std::abs (sum);
    }

    double phaseSum (int phase) const
    {
        double sum = 0.0;
        for (int j = 0; j < 33; ++j)
            sum += up[(size_t) (phase * 33 + j)];
        return sum;
    }

    int factor;
    std::vector<double> up, down;
};

class OversamplingFilters : public testing::TestWithParam<int>
{
};

TEST_P (OversamplingFilters, AreSymmetricLowPassesCentredOnTheirMiddleTap)
{
    const Filters f (GetParam());
    const int n = f.factor, order = 32 * n;
    const double cutoff = n == 1 ? 1.0 : 0.95 / n; // of the oversampled Nyquist frequency

    EXPECT_DOUBLE_EQ (f.down[(size_t) order / 2], cutoff);
    for (int k = 0; k <= order; ++k)
        EXPECT_DOUBLE_EQ (f.down[(size_t) k], f.down[(size_t) (order - k)]) << k;

    EXPECT_NEAR (f.downGain (0.0), 1.0, 1e-3);
    EXPECT_NEAR (f.downGain (0.25 / n), 1.0, 1e-3); // half the host's Nyquist frequency
}

TEST_P (OversamplingFilters, InterpolatorPhasesEachPassDcAtUnitGain)
{
    const Filters f (GetParam());
    for (int i = 0; i < f.factor; ++i)
        EXPECT_NEAR (f.phaseSum (i), 1.0, 2e-3) << "phase " << i;

    // Phase i, tap j is tap n j + i of the same filter, scaled by n; taps past the end are 0.
    for (int i = 0; i < f.factor; ++i)
        for (int j = 0; j < 33; ++j)
        {
            const int k = f.factor * j + i;
            const double expected = k <= 32 * f.factor ? f.factor * f.down[(size_t) k] : 0.0;
            EXPECT_NEAR (f.up[(size_t) (i * 33 + j)], expected, 1e-15) << i << ", " << j;
        }
}

INSTANTIATE_TEST_SUITE_P (Factors, OversamplingFilters, testing::Values (1, 2, 4));

TEST (OversamplingFilters, RejectImagesAboveTheHostNyquistFrequency)
{
    for (const int n : { 2, 4 })
    {
        const Filters f (n);
        // From 1.15 times the host's Nyquist frequency up to the oversampled one.
        for (double x = 1.15 * 0.5 / n; x <= 0.5; x += 0.0005)
            EXPECT_LT (20.0 * std::log10 (f.downGain (x)), -80.0) << n << " at " << x;
    }
}

TEST (OversamplingFilters, WithoutOversamplingReduceToASixteenSampleDelay)
{
    const Filters f (1);
    for (int k = 0; k <= 32; ++k)
        EXPECT_NEAR (f.down[(size_t) k], k == 16 ? 1.0 : 0.0, 1e-15) << k;
    for (int j = 0; j < 33; ++j)
        EXPECT_NEAR (f.up[(size_t) j], j == 16 ? 1.0 : 0.0, 1e-15) << j;
}
} // namespace

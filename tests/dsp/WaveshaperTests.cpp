/*
 * Tests the expansion of weighted Chebyshev polynomials into power-series coefficients, the search
 * for a cubic's turning points, and the shaper the engine builds when it is prepared.
 * chebyWaveshaper takes one weight per Chebyshev order and writes the coefficients of x^0 upward,
 * and cubicTurningPoints returns the slope zeros on each side of zero. The engine fixture checks
 * that its stored coefficients and clamp points agree with both routines.
 */
#include "CalvoraDsp.h"
#include "dsp/Waveshaper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// weights[i] multiplies T_i, and coefficients[i] is the expected coefficient of x^i; both vectors
// have the same length.
struct ChebyshevCase
{
    std::vector<double> weights, coefficients;
};

class ChebyWaveshaper : public testing::TestWithParam<ChebyshevCase>
{
};

TEST_P (ChebyWaveshaper, GivesThePowerSeriesOfTheWeightedPolynomials)
{
    const auto& c = GetParam();
    // The output is prefilled with 99 so that any coefficient left unwritten fails its comparison.
    std::vector<double> out (c.weights.size(), 99.0);
    VNT::DSP::chebyWaveshaper ((int) c.weights.size(), out.data(), c.weights.data());
    for (size_t i = 0; i < out.size(); ++i)
        EXPECT_DOUBLE_EQ (out[i], c.coefficients[i]) << "x^" << i;
}

// For example, T4 = 8x^4 - 8x^2 + 1, and 0.5 T0 + T5 adds 0.5 to 16x^5 - 20x^3 + 5x. A lone T0
// weight stays a constant.
INSTANTIATE_TEST_SUITE_P (Polynomials,
                          ChebyWaveshaper,
                          testing::Values (ChebyshevCase{ { 0, 1, 0, 0 }, { 0, 1, 0, 0 } },
                                           ChebyshevCase{ { 0, 0, 1, 0 }, { -1, 0, 2, 0 } },
                                           ChebyshevCase{ { 0, 0, 0, 1 }, { 0, -3, 0, 4 } },
                                           ChebyshevCase{ { 0, 0, 0, 0, 1 }, { 1, 0, -8, 0, 8 } },
                                           ChebyshevCase{ { 0.5, 0, 0, 0, 0, 1 }, { 0.5, 5, 0, -20, 0, 16 } },
                                           ChebyshevCase{ { 2 }, { 2 } }));

TEST (ChebyWaveshaper, TheWeightIsTheHarmonicOfAFullScaleSine)
{
    // T2 (cos t) = cos 2t: the shaper turns a cosine into its second harmonic.
    const double weights[3] = { 0.0, 0.0, 0.25 };
    double c[3];
    VNT::DSP::chebyWaveshaper (3, c, weights);
    for (const double t : { 0.1, 0.7, 2.0 })
    {
        const double x = std::cos (t);
        // 0.25 T2 gives 0.25 (2x^2 - 1), which equals 0.25 cos 2t when x = cos t.
        EXPECT_NEAR (c[0] + c[1] * x + c[2] * x * x, 0.25 * std::cos (2.0 * t), 1e-15);
    }
}

double cubic (const double* c, double x) { return c[0] + c[1] * x + c[2] * x * x + c[3] * x * x * x; }

TEST (CubicTurningPoints, AreTheZerosOfTheDerivativeNearestZero)
{
    const double c[4] = { 0.0, -12.0, 3.0, 2.0 }; // derivative 6 (x + 2)(x - 1)
    double low = 0.0, high = 0.0;
    // low receives the turning point below zero and high the one above it.
    VNT::DSP::cubicTurningPoints (c, low, high);
    EXPECT_NEAR (low, -2.0, 1e-12);
    EXPECT_NEAR (high, 1.0, 1e-12);
}

TEST (CubicTurningPoints, StayAtZeroWithoutATurningPointOnEachSide)
{
    const double rising[4] = { 0.0, 1.0, 0.0, 1.0 };   // the derivative has no real zero
    const double oneSide[4] = { 0.0, 3.0, -6.0, 1.0 }; // zeros at 2 -+ sqrt 3, both above 0
    for (const double* c : { rising, oneSide })
    {
        // Both outputs are seeded with 5 so the test can tell that they were set to zero and not
        // just left untouched.
        double low = 5.0, high = 5.0;
        VNT::DSP::cubicTurningPoints (c, low, high);
        EXPECT_EQ (low, 0.0);
        EXPECT_EQ (high, 0.0);
    }
}

// The engine's shaper: its coefficients, its clamp and the curve between the clamps.
class EngineShaper : public testing::Test
{
protected:
    // Preparing the engine gives the tests their shaper coefficients and clamp points.
    void SetUp() override { dsp.prepareToPlay (44100.0, 512, 2, 2); }

    VNT::CalvoraDsp dsp;
};

TEST_F (EngineShaper, HasTheShippedCoefficients)
{
    EXPECT_DOUBLE_EQ (dsp.shaperCoeffs[0], -0.0006839116472814292);
    EXPECT_DOUBLE_EQ (dsp.shaperCoeffs[1], 1.0000303473836278);
    EXPECT_DOUBLE_EQ (dsp.shaperCoeffs[2], 0.0013678232945628585);
    EXPECT_DOUBLE_EQ (dsp.shaperCoeffs[3], -4.0463178170395845e-05);
}

TEST_F (EngineShaper, ClampsAtItsTurningPoints)
{
    // The clamp inputs are where the cubic's slope is zero, and the outputs there are the curve's
    // limits.
    EXPECT_NEAR (dsp.shaperLow, -80.19, 0.005);
    EXPECT_NEAR (dsp.shaperHigh, 102.73, 0.005);
    EXPECT_NEAR (cubic (dsp.shaperCoeffs, dsp.shaperLow), -50.53, 0.005);
    EXPECT_NEAR (cubic (dsp.shaperCoeffs, dsp.shaperHigh), 73.30, 0.005);

    const double* c = dsp.shaperCoeffs;
    const auto slope = [c] (double x)
    { return c[1] + 2.0 * c[2] * x + 3.0 * c[3] * x * x; };
    EXPECT_NEAR (slope (dsp.shaperLow), 0.0, 1e-12);
    EXPECT_NEAR (slope (dsp.shaperHigh), 0.0, 1e-12);

    // Between the clamps the curve only rises.
    double previous = cubic (c, dsp.shaperLow);
    // Steps of 0.25 across the clamp range show the curve rising throughout, so it never turns
    // back between its limits.
    for (double x = dsp.shaperLow + 0.25; x < dsp.shaperHigh; x += 0.25)
    {
        const double y = cubic (c, x);
        EXPECT_GT (y, previous) << x;
        previous = y;
    }
}
} // namespace

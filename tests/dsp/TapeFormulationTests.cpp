/*
 * Checks the coefficients the engine writes into its control targets and noise filter by
 * evaluating each section's frequency response on the unit circle. A freshly prepared engine
 * supplies the default targets, and sendParameters or parameterChanged recompute them before they
 * are read. Every section is read as five slots, b0, b1, a1, b2, a2 with a0 taken as 1, or only
 * the first three for a first-order section. The last test checks that every pole pair is stable
 * for each rate, tape type and speed.
 */
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

using namespace EngineTest;
using VNT::CalvoraDsp;

namespace
{
constexpr double pi = 3.141592653589793;

// Magnitude of H(z) at z = e^(j 2 pi f / fs), with z1 standing for z^-1. At f = 0, z1 = 1, so the
// gain is the sum of the numerator slots over the sum of the denominator slots. At f = fs / 2, z1
// = -1, so the odd terms change sign.
double gain (const double* k, double f, double fs, bool firstOrder = false)
{
    const auto z1 = std::polar (1.0, -2.0 * pi * f / fs);
    if (firstOrder)
        return std::abs ((k[0] + k[1] * z1) / (1.0 + k[2] * z1));
    return std::abs ((k[0] + k[1] * z1 + k[3] * z1 * z1) / (1.0 + k[2] * z1 + k[4] * z1 * z1));
}

// Converts decibels to an amplitude ratio; for example, 0.07 dB gives about 1.0081.
double fromDecibels (double db) { return std::pow (10.0, db / 20.0); }

TEST (TapeFormulation, DefaultRedTapeAt15IpsHasItsEqualiserCorners)
{
    auto dsp = preparedEngine (44100.0);
    const double* t = dsp->controlTargets;

    // The high-pass meets the analog one at its corner: the quality factor itself.
    EXPECT_NEAR (gain (t + CalvoraDsp::eqHighPass, 19.9, 44100.0), 0.68, 1e-3);
    // Two kilohertz is far enough above the corner for the high-pass to pass at unity within the
    // tolerance.
    EXPECT_NEAR (gain (t + CalvoraDsp::eqHighPass, 2000.0, 44100.0), 1.0, 1e-3);

    // The low-pass corner lies above Nyquist: its gain at DC, a gentle fall at Nyquist.
    const double lowPassGain = fromDecibels (0.07);
    EXPECT_NEAR (gain (t + CalvoraDsp::eqLowPass, 0.0, 44100.0, true), lowPassGain, 1e-12);
    EXPECT_NEAR (gain (t + CalvoraDsp::eqLowPass, 22050.0, 44100.0, true) / lowPassGain, 0.7542, 1e-4);
    // The low-pass is first order, so its b2 and a2 slots must stay zero. With a2 = 0, the
    // stability check below reduces to |a1| < 1 for this section.
    EXPECT_EQ (t[CalvoraDsp::eqLowPass + 3], 0.0);
    EXPECT_EQ (t[CalvoraDsp::eqLowPass + 4], 0.0);

    // The peaks reach their gains at their centres.
    EXPECT_NEAR (20.0 * std::log10 (gain (t + CalvoraDsp::eqPeak1, 71.3, 44100.0)), -1.1, 1e-6);
    EXPECT_NEAR (20.0 * std::log10 (gain (t + CalvoraDsp::eqPeak2, 113.8, 44100.0)), 0.5, 1e-6);
    EXPECT_NEAR (20.0 * std::log10 (gain (t + CalvoraDsp::eqPeak3, 1931.7, 44100.0)), -0.07, 1e-6);
}

// The expected gains of the bias filter in dB at DC and at the oversampled Nyquist, and the bias
// amplitude in dB, for one tape type and bias choice.
struct BiasCase
{
    int tapeType, bias;
    double lowDb, highDb, offsetDb;
};

class BiasPath : public testing::TestWithParam<BiasCase>
{
};

// The signal that drives the saturation: the lows cut by the tape type, the highs weighted and
// the bias raised by the bias setting.
TEST_P (BiasPath, FollowsTapeTypeAndBias)
{
    const auto c = GetParam();
    auto dsp = preparedEngine (44100.0);
    sendParameters (*dsp, { { tapeType, (float) c.tapeType }, { bias, (float) c.bias } });
    const double* k = dsp->controlTargets + CalvoraDsp::biasFilter;
    // The bias filter is evaluated at four times the host rate, so its Nyquist here is 88.2 kHz.
    const double fsOversampled = 4.0 * 44100.0;

    EXPECT_NEAR (gain (k, 0.0, fsOversampled), fromDecibels (c.lowDb), 1e-12);
    EXPECT_NEAR (gain (k, fsOversampled / 2.0, fsOversampled), fromDecibels (c.highDb), 1e-12);
    EXPECT_NEAR (dsp->controlTargets[CalvoraDsp::biasAmplitude], fromDecibels (c.offsetDb), 1e-12);
}

// The last row pairs the first tape type with the last bias. Its low gain matches the first row,
// while its high gain and offset match the third row, which shows that each setting drives its own
// end of the filter.
INSTANTIATE_TEST_SUITE_P (Choices,
                          BiasPath,
                          testing::Values (BiasCase{ 0, 0, -17.3, -8.5, 0.0 },
                                           BiasCase{ 1, 1, -20.5, -3.0, 3.0 },
                                           BiasCase{ 2, 2, -30.0, 1.5, 5.0 },
                                           BiasCase{ 0, 2, -17.3, 1.5, 5.0 }));

TEST (TapeFormulation, SlowTapeMovesTheNoiseShelfDownAnOctaveAndSetsTheSpeedFlag)
{
    auto dsp = preparedEngine (44100.0);
    const auto shelfGain = [&dsp] (double f)
    { return gain (dsp->noiseFilter, f, 44100.0, true); };
    // The shelf's expected DC gain and the ratio of its Nyquist gain to that DC gain.
    const double level = 3.467368504525317e-05, high = 0.7079457843841379;

    // A first-order shelf sits halfway (in power) between its two gains at its corner.
    const auto atCorner = std::sqrt ((1.0 + high * high) / 2.0) * level;
    EXPECT_NEAR (shelfGain (0.0), level, 1e-15);
    EXPECT_NEAR (shelfGain (22050.0), high * level, 1e-15);
    // At full speed the corner lies at 12716 Hz; the tolerance is a thousandth of the DC level.
    EXPECT_NEAR (shelfGain (12716.0), atCorner, 1e-3 * level);
    EXPECT_EQ (dsp->controlTargets[CalvoraDsp::speed], 1.0);

    // A value of 0 selects the slow speed, which clears the speed flag and recomputes the noise
    // shelf.
    dsp->parameterChanged (tapeSpeed, 0.0f);
    // Half speed halves the corner to 6358 Hz while the Nyquist gain stays the same.
    EXPECT_NEAR (shelfGain (6358.0), atCorner, 1e-3 * level);
    EXPECT_NEAR (shelfGain (22050.0), high * level, 1e-15);
    EXPECT_EQ (dsp->controlTargets[CalvoraDsp::speed], 0.0);
}

TEST (TapeFormulation, EveryTapeSpeedAndRateGivesStableEqualiserSections)
{
    for (const double rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        auto dsp = preparedEngine (rate);
        for (int type = 0; type < 3; ++type)
        {
            for (int speed = 0; speed < 2; ++speed)
            {
                // Both parameters are sent together for each combination, and the engine is
                // prepared only once per rate.
                sendParameters (*dsp, { { tapeType, (float) type }, { tapeSpeed, (float) speed } });
                for (const int section : { CalvoraDsp::eqHighPass, CalvoraDsp::eqPeak1, CalvoraDsp::eqPeak2, CalvoraDsp::eqPeak3, CalvoraDsp::eqHighShelf, CalvoraDsp::eqLowPass, CalvoraDsp::biasFilter })
                {
                    // Both poles of 1 + a1 z^-1 + a2 z^-2 lie inside the unit circle exactly when
                    // |a2| < 1 and |a1| < 1 + a2.
                    const double a1 = dsp->controlTargets[section + 2], a2 = dsp->controlTargets[section + 4];
                    EXPECT_TRUE (std::abs (a2) < 1.0 && std::abs (a1) < 1.0 + a2) << rate << " Hz, type " << type << ", speed " << speed << ", slot " << section;
                }
            }
        }
    }
}
} // namespace

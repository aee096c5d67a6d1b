/*
 * Checks the filter designs by evaluating each five-coefficient set as a transfer function in z
 * and comparing its magnitude with known values. The plain prototype designs must hit their
 * defining gains for all thirteen types and clamp corners above Nyquist. The prewarped designs
 * must match analog magnitudes at chosen frequencies, stay stable near Nyquist, mirror boost with
 * cut, and fall back to the prototype for the listed types. The cascade test combines two
 * first-order sections into one biquad.
 */
#include "dsp/ExactCompare.h"
#include "dsp/FilterDesign.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

using VNT::DSP::PrototypeFilterType;
using Type = PrototypeFilterType;

namespace
{
constexpr double pi = 3.141592653589793;

struct Design
{
    // Indices 3 and 4 are the second-order terms, which the first-order designs leave at zero.
    double k[5]; // b0, b1, a1, b2, a2

    std::complex<double> response (double f, double fs) const
    {
        // z^-1 is 1 at f = 0 and -1 at f = fs/2, so the DC gain is (b0 + b1 + b2) / (1 + a1 + a2)
        // and the Nyquist gain is (b0 - b1 + b2) / (1 - a1 + a2).
        const auto z1 = std::polar (1.0, -2.0 * pi * f / fs); // z^-1
        return (k[0] + k[1] * z1 + k[3] * z1 * z1) / (1.0 + k[2] * z1 + k[4] * z1 * z1);
    }

    double gain (double f, double fs) const { return std::abs (response (f, fs)); }
    double decibels (double f, double fs) const { return 20.0 * std::log10 (gain (f, fs)); }

    // Both poles inside the unit circle (the stability triangle).
    bool stable() const { return std::abs (k[4]) < 1.0 && std::abs (k[2]) < 1.0 + k[4]; }
};

Design prototype (Type type, double fs, double fc, double q, double gain)
{
    // Value-initialised, so any coefficient the design call leaves unwritten reads as 0.
    Design d{};
    VNT::DSP::prototype (d.k, type, fs, fc, q, gain);
    return d;
}

Design prewarped (Type type, double fs, double fc, double q, double gain)
{
    Design d{};
    VNT::DSP::prewarped (d.k, type, fs, fc, q, gain);
    return d;
}

double fromDecibels (double db) { return std::pow (10.0, db / 20.0); }

// The plain designs keep their defining gains: at DC, at Nyquist and at the corner.
struct PrototypeCase
{
    Type type;
    double atDc, atCorner, atNyquist; // negative: not checked
};

class PrototypeGains : public testing::TestWithParam<PrototypeCase>
{
};

TEST_P (PrototypeGains, MatchTheirDefinition)
{
    const auto c = GetParam();
    const double fs = 48000.0, fc = 1000.0, q = 0.8, gain = 1.7;
    const auto d = prototype (c.type, fs, fc, q, gain);
    EXPECT_TRUE (d.stable());
    if (c.atDc >= 0.0)
    {
        EXPECT_NEAR (d.gain (0.0, fs), c.atDc, 1e-9);
    }
    if (c.atCorner >= 0.0)
    {
        EXPECT_NEAR (d.gain (fc, fs), c.atCorner, 1e-9);
    }
    if (c.atNyquist >= 0.0)
    {
        EXPECT_NEAR (d.gain (fs / 2.0, fs), c.atNyquist, 1e-9);
    }
    // An all-pass keeps the gain at every frequency, so an off-grid frequency is checked as well
    // as the three spot ones.
    if (c.type == Type::AllPass1 || c.type == Type::AllPass)
    {
        EXPECT_NEAR (d.gain (5432.1, fs), 1.7, 1e-9);
    }
    // Relies on the enum listing the first-order types first, ending at AllPass1, and on an exact
    // comparison, so even a tiny nonzero b2 or a2 fails.
    const bool secondOrderTermsZero = VNT::DSP::exactlyEqual (d.k[3], 0.0) && VNT::DSP::exactlyEqual (d.k[4], 0.0);
    EXPECT_EQ (secondOrderTermsZero, c.type <= Type::AllPass1) << "first-order types leave b2 and a2 at 0";
}

// First-order low- and high-pass reach 1.7 times sqrt(0.5), about 1.202, at the corner.
// Second-order ones reach gain times q, 1.7 * 0.8 = 1.36. The second-order shelves reach
// sqrt(1.7), about 1.304, which is halfway in decibels. The -1.0 entries skip the corner check for
// the first-order shelves.
INSTANTIATE_TEST_SUITE_P (AllThirteenTypes,
                          PrototypeGains,
                          testing::Values (PrototypeCase{ Type::LowPass1, 1.7, 1.7 * std::sqrt (0.5), 0.0 },
                                           PrototypeCase{ Type::HighPass1, 0.0, 1.7 * std::sqrt (0.5), 1.7 },
                                           PrototypeCase{ Type::LowShelf1, 1.7, -1.0, 1.0 },
                                           PrototypeCase{ Type::HighShelf1, 1.0, -1.0, 1.7 },
                                           PrototypeCase{ Type::AllPass1, 1.7, 1.7, 1.7 },
                                           PrototypeCase{ Type::LowPass, 1.7, 1.7 * 0.8, 0.0 },
                                           PrototypeCase{ Type::HighPass, 0.0, 1.7 * 0.8, 1.7 },
                                           PrototypeCase{ Type::BandPass, 0.0, 1.7, 0.0 },
                                           PrototypeCase{ Type::Notch, 1.7, 0.0, 1.7 },
                                           PrototypeCase{ Type::AllPass, 1.7, 1.7, 1.7 },
                                           PrototypeCase{ Type::LowShelf, 1.7, std::sqrt (1.7), 1.0 },
                                           PrototypeCase{ Type::HighShelf, 1.0, std::sqrt (1.7), 1.7 },
                                           PrototypeCase{ Type::Peak, 1.0, 1.7, 1.0 }));

TEST (Prototype, HoldsTheDesignFrequencyJustBelowNyquist)
{
    // A corner above Nyquist designs at 0.995 of it, the same as asking for that corner.
    const auto above = prototype (Type::LowPass, 44100.0, 30000.0, 0.7, 1.0);
    // 0.995 * 22050 = 21939.75 Hz, and the coefficients must be bitwise equal, not just close.
    const auto limit = prototype (Type::LowPass, 44100.0, 0.995 * 44100.0 * 0.5, 0.7, 1.0);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (above.k[i], limit.k[i]);
}

TEST (Prototype, MeterFilterIsATwoHertzLowPassOfQualityPointFourFive)
{
    // A second-order low-pass has gain q at its corner, so 0.45 at 2 Hz; at 20 Hz, a decade up,
    // the analog magnitude is about 1/101.5, near -40 dB, hence the bound of -39 dB.
    const auto d = prototype (Type::LowPass, 44100.0, 2.0, 0.45, 1.0);
    EXPECT_NEAR (d.gain (0.0, 44100.0), 1.0, 1e-9);
    EXPECT_NEAR (d.gain (2.0, 44100.0), 0.45, 1e-6);
    EXPECT_LT (d.decibels (20.0, 44100.0), -39.0);
}

// The spot values the equaliser's designs are made for.
struct SpotCase
{
    const char* name;
    Type type;
    double fc, q, gainDb;
    double f, expectedDb, tolerance;
};

std::ostream& operator<< (std::ostream& os, const SpotCase& c) { return os << c.name; }

class PrewarpedSpots : public testing::TestWithParam<SpotCase>
{
};

TEST_P (PrewarpedSpots, HitTheAnalogMagnitude)
{
    const auto c = GetParam();
    const double fs = 44100.0;
    // The design takes a linear gain, so gainDb goes through fromDecibels; each case carries its
    // own tolerance.
    const auto d = prewarped (c.type, fs, c.fc, c.q, fromDecibels (c.gainDb));
    EXPECT_TRUE (d.stable());
    EXPECT_NEAR (d.decibels (c.f, fs), c.expectedDb, c.tolerance);
}

// A peak reaches its full gain at its corner and is flat far from a low corner; -1.94 dB is 20
// log10(0.8), the gain q that a second-order high-pass has at its corner.
INSTANTIATE_TEST_SUITE_P (
    Equaliser,
    PrewarpedSpots,
    testing::Values (SpotCase{ "PeakCutAtCorner", Type::Peak, 71.3, 1.2, -1.1, 71.3, -1.1, 1e-6 },
                     SpotCase{ "PeakCutAtDc", Type::Peak, 71.3, 1.2, -1.1, 0.0, 0.0, 1e-9 },
                     SpotCase{ "PeakCutAtNyquist", Type::Peak, 71.3, 1.2, -1.1, 22050.0, 0.0, 1e-3 },
                     SpotCase{ "PeakBoostAtCorner", Type::Peak, 10000.0, 0.7, 6.0, 10000.0, 6.0, 1e-6 },
                     SpotCase{ "PeakBoostAtNyquist", Type::Peak, 10000.0, 0.7, 6.0, 22050.0, 3.41, 0.01 },
                     SpotCase{ "HighShelfAtDc", Type::HighShelf, 13438.0, 0.7, 3.75, 0.0, 0.0, 1e-9 },
                     SpotCase{ "HighShelfAtNyquist", Type::HighShelf, 13438.0, 0.7, 3.75, 22050.0, 3.42, 0.01 },
                     SpotCase{ "LowPass1AtDc", Type::LowPass1, 25327.3, 1.0, 0.0, 0.0, 0.0, 1e-9 },
                     SpotCase{ "LowPass1AtNyquist", Type::LowPass1, 25327.3, 1.0, 0.0, 22050.0, 20.0 * std::log10 (0.7542), 0.002 },
                     SpotCase{ "HighPassAtCorner", Type::HighPass, 17.5, 0.8, 0.0, 17.5, -1.94, 0.01 },
                     SpotCase{ "HighPassPassBand", Type::HighPass, 17.5, 0.8, 0.0, 1000.0, 0.0, 0.01 }));

TEST (Prewarped, LowPass1KeepsItsDcGainAndScalesItsNyquistGain)
{
    // 0.07 dB is about 1.0081. The DC gain must equal it, while the Nyquist gain divided by it
    // stays at 0.7542, about -2.45 dB.
    const double gain = fromDecibels (0.07);
    const auto d = prewarped (Type::LowPass1, 44100.0, 25327.3, 1.0, gain);
    EXPECT_NEAR (d.gain (0.0, 44100.0), gain, 1e-12);
    EXPECT_NEAR (d.gain (22050.0, 44100.0) / gain, 0.7542, 1e-4);
    EXPECT_EQ (d.k[3], 0.0);
    EXPECT_EQ (d.k[4], 0.0);
}

TEST (Prewarped, HighShelfMatchesTheAnalogShelfAtNyquistAndNearTheCorner)
{
    const double fs = 44100.0, q = 0.7, g = fromDecibels (4.0);
    for (const double fc : { 1000.0, 5000.0 })
    {
        const auto d = prewarped (Type::HighShelf, fs, fc, q, g);
        const auto analog = [&] (double f)
        {
            const std::complex<double> s (0.0, f / fc);
            // Analog high shelf in s = j f / fc: it is 1 at DC and tends to g as f grows, so the
            // digital Nyquist gain is compared with the analog value at fs/2, not with g.
            return std::abs ((g * s * s + std::sqrt (g) / q * s + 1.0) / (s * s + s / q + 1.0));
        };
        EXPECT_NEAR (d.gain (0.0, fs), 1.0, 1e-12);
        EXPECT_NEAR (d.gain (fs / 2.0, fs), analog (fs / 2.0), 1e-9);

        // Exact at the frequency whose tangent is the corner's divided by the root of the
        // Nyquist gain; close to the analog shelf at the corner itself.
        const double w = 2.0 * fs * std::atan (std::tan (pi * fc / fs) / std::sqrt (analog (fs / 2.0)));
        // w is angular, so dividing by 2 pi gives the frequency in Hz at which the match must be
        // exact.
        EXPECT_NEAR (d.gain (w / (2.0 * pi), fs), analog (w / (2.0 * pi)), 1e-9);
        // The corner itself is only close: within 0.003 dB for the 1000 Hz corner and 0.02 dB for
        // 5000 Hz.
        EXPECT_NEAR (d.decibels (fc, fs), 20.0 * std::log10 (analog (fc)), fc < 2000.0 ? 0.003 : 0.02);
    }
}

TEST (Prewarped, HighShelfCornersNearNyquistStayStableAndKeepTheirNyquistGain)
{
    for (const double fc : { 17439.3, 19375.0, 21573.2 })
    {
        const double g = fromDecibels (0.23);
        const auto d = prewarped (Type::HighShelf, 44100.0, fc, 0.3, g);
        EXPECT_TRUE (d.stable()) << fc;
        EXPECT_NEAR (d.gain (0.0, 44100.0), 1.0, 1e-9) << fc;
        EXPECT_GT (d.gain (22050.0, 44100.0), 1.0) << fc;
        // 0.23 dB is about 1.027; the Nyquist gain must lie strictly between unity and that full
        // shelf gain.
        EXPECT_LT (d.gain (22050.0, 44100.0), g) << fc;
    }
}

TEST (Prewarped, PeakOfUnitGainIsFlat)
{
    const auto d = prewarped (Type::Peak, 44100.0, 1000.0, 1.0, 1.0);
    for (const double f : { 0.0, 100.0, 1000.0, 10000.0, 22050.0 })
        EXPECT_NEAR (d.gain (f, 44100.0), 1.0, 1e-6) << f;
}

TEST (Prewarped, CutIsTheInverseOfTheBoost)
{
    const auto boost = prewarped (Type::Peak, 48000.0, 2147.2, 0.72, fromDecibels (2.5));
    const auto cut = prewarped (Type::Peak, 48000.0, 2147.2, 0.72, fromDecibels (-2.5));
    // A boost and a cut of the same size must have reciprocal responses, so their product has
    // magnitude 1, checked up to 23000 Hz, near the 24000 Hz Nyquist.
    for (const double f : { 30.0, 700.0, 2147.2, 9000.0, 23000.0 })
        EXPECT_NEAR (std::abs (boost.response (f, 48000.0) * cut.response (f, 48000.0)), 1.0, 1e-9) << f;
}

TEST (Prewarped, LowPassMatchesTheAnalogLowPassAtDcCornerAndNyquist)
{
    struct Case
    {
        double fs, fc, q;
    };
    for (const auto c : { Case{ 44100.0, 1000.0, 0.7071 }, Case{ 44100.0, 5000.0, 2.0 }, Case{ 48000.0, 9000.0, 0.4 }, Case{ 96000.0, 20000.0, 1.0 } })
    {
        const double gain = 1.3;
        const auto d = prewarped (Type::LowPass, c.fs, c.fc, c.q, gain);
        const auto analog = [&] (double f)
        {
            const double r = f / c.fc;
            // Analog second-order low-pass magnitude with r = f / fc; at r = 1 it equals gain * q,
            // so DC, corner and Nyquist are all held to 1e-9.
            return gain / std::sqrt ((1.0 - r * r) * (1.0 - r * r) + (r / c.q) * (r / c.q));
        };
        EXPECT_TRUE (d.stable()) << c.fc;
        EXPECT_NEAR (d.gain (0.0, c.fs), gain, 1e-9) << c.fc;
        EXPECT_NEAR (d.gain (c.fc, c.fs), gain * c.q, 1e-9) << c.fc;
        EXPECT_NEAR (d.gain (c.fs / 2.0, c.fs), analog (c.fs / 2.0), 1e-9) << c.fc;
    }
}

TEST (Prewarped, LowPassCornerAboveNyquistStaysAGentleStableLowPass)
{
    // 30000 Hz is beyond the 22050 Hz Nyquist; the design must keep unity at DC and a Nyquist gain
    // between 0.5 and 1.
    const auto d = prewarped (Type::LowPass, 44100.0, 30000.0, 0.7071, 1.0);
    EXPECT_TRUE (d.stable());
    EXPECT_NEAR (d.gain (0.0, 44100.0), 1.0, 1e-9);
    EXPECT_LT (d.gain (22050.0, 44100.0), 1.0);
    EXPECT_GT (d.gain (22050.0, 44100.0), 0.5);
}

TEST (Prewarped, TypesWithoutADesignOfTheirOwnGoToPrototype)
{
    for (const auto type : { Type::HighPass1, Type::LowShelf1, Type::HighShelf1, Type::AllPass1, Type::BandPass, Type::Notch, Type::AllPass, Type::LowShelf })
    {
        const auto a = prewarped (type, 48000.0, 3000.0, 0.9, 1.4);
        const auto b = prototype (type, 48000.0, 3000.0, 0.9, 1.4);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ (a.k[i], b.k[i]) << (int) type;
    }
}

TEST (CascadeFirstOrder, MultipliesTheTwoResponses)
{
    // The two shelf gains multiply to about 1: 2.1135 is +6.5 dB and 0.4732 is -6.5 dB.
    const auto low = prototype (Type::LowShelf1, 44100.0, 130.0, 1.0, 2.113489039836647);
    const auto high = prototype (Type::HighShelf1, 44100.0, 7300.0, 1.0, 0.47315125896148047);
    Design both{};
    // The combined five coefficients must reproduce the product of the two first-order responses
    // within 1e-12 at every checked frequency.
    VNT::DSP::cascadeFirstOrder (both.k, low.k, high.k);
    for (const double f : { 0.0, 130.0, 1000.0, 7300.0, 22050.0 })
    {
        const auto expected = low.response (f, 44100.0) * high.response (f, 44100.0);
        EXPECT_NEAR (std::abs (both.response (f, 44100.0) - expected), 0.0, 1e-12) << f;
    }
    // The record emphasis: +6.5 dB at DC, -6.5 dB at Nyquist.
    EXPECT_NEAR (both.decibels (0.0, 44100.0), 6.5, 1e-3);
    EXPECT_NEAR (both.decibels (22050.0, 44100.0), -6.5, 1e-3);
}
} // namespace

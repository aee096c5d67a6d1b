/*
 * Signal-level tests of `CalvoraDsp`. They cover the 32-sample delay with power off and in bypass,
 * the dry delay that bypass and the power-off path share, agreement between the float and double
 * paths, clamping of huge inputs, non-finite samples treated as silence, the wet latency at each
 * oversampling factor, the noise and hum on silence, how slow tape changes the wow rates, the
 * frequency response against the engine's own coefficients, and bit-exact agreement between the
 * wide and baseline vector paths. Engines are compared after preparing and running from equal
 * values of `VNT::DSP::seed`.
 */
#include "EngineTestSupport.h"

#include "dsp/Random.h"
#include "dsp/Simd.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>

using namespace EngineTest;
using VNT::CalvoraDsp;

namespace
{
constexpr double pi = 3.141592653589793;

// Processes `frames` frames of silence in blocks.
void runSilence (CalvoraDsp& dsp, int frames, int channels = 2)
{
    // Processing runs in place, so the shared 512-frame buffer is zeroed again before each block;
    // the last block is shortened to the frames left.
    Buffer<double> x (channels, 512);
    for (int done = 0; done < frames; done += 512)
    {
        for (auto& row : x.data)
            std::fill (row.begin(), row.end(), 0.0);
        dsp.processDouble (std::min (512, frames - done), x.channels(), x.channels());
    }
}

TEST (EngineSignal, WithPowerOffAnImpulseComesOutUnchanged32SamplesLater)
{
    auto dsp = preparedEngine (44100.0);
    sendParameters (*dsp, { { power, 0.0f }, { wowFlutter, 1.0f } });
    // Three seconds of silence let the power glide finish, so the wet path no longer contributes;
    // the wow set above then has no effect.
    runSilence (*dsp, 3 * 44100); // the power glide dies away
    EXPECT_EQ (dsp->getMeterValue (0), 0.0);
    EXPECT_EQ (dsp->getMeterValue (1), 0.0);

    Buffer<double> x (2, 100);
    x.data[0][0] = 1.0;
    x.data[1][5] = -0.5;
    dsp->processDouble (100, x.channels(), x.channels());
    for (int i = 0; i < 100; ++i)
    {
        // Each impulse comes out 32 samples later with its sign and size unchanged: frame 0
        // reappears at frame 32, and frame 5 at frame 37.
        EXPECT_NEAR (x.data[0][(size_t) i], i == 32 ? 1.0 : 0.0, 1e-12) << i;
        EXPECT_NEAR (x.data[1][(size_t) i], i == 37 ? -0.5 : 0.0, 1e-12) << i;
    }
}

TEST (EngineSignal, BypassIsAPure32SampleDelayThatTouchesNothingElse)
{
    auto dsp = preparedEngine (48000.0);
    sendParameters (*dsp, { { recLevel, 0.8f } });
    const double gliding = dsp->controlValues[CalvoraDsp::recordGain];
    const double hum = dsp->humOscillator.accumulator;

    Buffer<float> x (2, 300);
    for (int i = 0; i < 300; ++i)
        x.data[0][(size_t) i] = (float) (i + 1), x.data[1][(size_t) i] = (float) -(i + 1);
    dsp->processBypassedFloat (100, x.channels(), x.channels());
    // Splitting the work into calls of 100 and 200 frames checks that the delay runs on across
    // calls. The input at frame i is i + 1, so output frame 32 reads 1.
    dsp->processBypassedFloat (200, x.at (100), x.at (100));

    for (int i = 0; i < 300; ++i)
    {
        const float expected = i < 32 ? 0.0f : (float) (i - 31);
        EXPECT_EQ (x.data[0][(size_t) i], expected) << i;
        EXPECT_EQ (x.data[1][(size_t) i], -expected) << i;
    }
    // Bypass leaves the record-gain glide, the hum oscillator's phase and the meters exactly where
    // they were.
    EXPECT_EQ (dsp->controlValues[CalvoraDsp::recordGain], gliding);
    EXPECT_EQ (dsp->humOscillator.accumulator, hum);
    EXPECT_EQ (dsp->meterLevel[0], 0.0);
}

TEST (EngineSignal, BypassAndTheDryPathShareOneDelay)
{
    auto dsp = preparedEngine (44100.0);
    sendParameters (*dsp, { { power, 0.0f } });
    runSilence (*dsp, 3 * 44100);

    // Processing with the power off, then bypassed, then processing again: one continuous
    // 32-sample delay.
    Buffer<double> x (2, 600);
    fillNoise (x.data[0], 0.5, 11u);
    fillNoise (x.data[1], 0.5, 12u);
    // The input is copied before processing because each call overwrites its buffer.
    const auto input = x.data;
    dsp->processDouble (200, x.channels(), x.channels());
    dsp->processBypassedDouble (200, x.at (200), x.at (200));
    dsp->processDouble (200, x.at (400), x.at (400));
    for (int c = 0; c < 2; ++c)
        for (int i = 32; i < 600; ++i)
            EXPECT_NEAR (x.data[(size_t) c][(size_t) i], input[(size_t) c][(size_t) i - 32], 1e-12) << i;
}

TEST (EngineSignal, FloatAndDoublePathsAgreeBeforeNarrowing)
{
    const int frames = 5000;
    Buffer<float> f (2, frames);
    Buffer<double> d (2, frames);
    for (int c = 0; c < 2; ++c)
    {
        fillNoise (d.data[(size_t) c], 0.7, 30u + (uint32_t) c);
        for (int i = 0; i < frames; ++i)
        {
            f.data[(size_t) c][(size_t) i] = (float) d.data[(size_t) c][(size_t) i];
            // The noise is rounded to float and copied back, so both engines receive identical
            // input values.
            d.data[(size_t) c][(size_t) i] = f.data[(size_t) c][(size_t) i];
        }
    }

    VNT::DSP::seed = 77u;
    auto a = preparedEngine (44100.0);
    VNT::DSP::seed = 77u;
    auto b = preparedEngine (44100.0);
    sendParameters (*a, { { wowFlutter, 0.6f }, { bias, 1.0f } });
    sendParameters (*b, { { wowFlutter, 0.6f }, { bias, 1.0f } });

    VNT::DSP::seed = 5u;
    a->processFloat (frames, f.channels(), f.channels());
    VNT::DSP::seed = 5u;
    b->processDouble (frames, d.channels(), d.channels());
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < frames; ++i)
            ASSERT_EQ (f.data[(size_t) c][(size_t) i], (float) d.data[(size_t) c][(size_t) i]) << i;
    EXPECT_EQ (a->meterLevel[0], b->meterLevel[0]);
}

class HugeInput : public testing::TestWithParam<double>
{
};

TEST_P (HugeInput, IsHeldByTheClampsWithoutOverflow)
{
    const double level = GetParam();
    auto dsp = preparedEngine (44100.0);
    sendParameters (*dsp, { { recLevel, 1.0f }, { pbkLevel, 1.0f }, { wowFlutter, 1.0f } });
    Buffer<double> x (2, 4096);
    for (int i = 0; i < 4096; ++i)
        x.data[0][(size_t) i] = x.data[1][(size_t) i] = (i / 37) % 2 ? level : -level;
    dsp->processDouble (4096, x.channels(), x.channels());
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 4096; ++i)
            ASSERT_LT (std::abs (x.data[(size_t) c][(size_t) i]), 1e4) << i;
    EXPECT_TRUE (std::isfinite (dsp->meterLevel[0]));
}

INSTANTIATE_TEST_SUITE_P (Levels, HugeInput, testing::Values (1000.0, 1e30, (double) std::numeric_limits<float>::max(), std::numeric_limits<double>::max()));

TEST (EngineSignal, NonFiniteSamplesEnterAsSilence)
{
    const int frames = 3000;
    const double bad[] = { std::nan (""), std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity() };
    Buffer<double> dirty (2, frames), clean (2, frames);
    for (int c = 0; c < 2; ++c)
    {
        fillNoise (clean.data[(size_t) c], 0.4, 50u + (uint32_t) c);
        dirty.data[(size_t) c] = clean.data[(size_t) c];
        for (int k = 0; k < 3; ++k)
        {
            // One bad value is placed on each channel at frames 400, 1100 and 1800, with channel 1
            // offset by 13; the clean copy has 0 at those frames. Equal outputs on both the
            // processing and bypass paths show that a non-finite input is handled as 0.
            const size_t at = (size_t) (400 + 700 * k + 13 * c);
            dirty.data[(size_t) c][at] = bad[k];
            clean.data[(size_t) c][at] = 0.0;
        }
    }

    for (const bool bypassed : { false, true })
    {
        Buffer<double> a (2, frames), b (2, frames);
        for (size_t c = 0; c < 2; ++c)
        {
            std::copy (dirty.data[c].begin(), dirty.data[c].end(), a.data[c].begin());
            std::copy (clean.data[c].begin(), clean.data[c].end(), b.data[c].begin());
        }

        VNT::DSP::seed = 9u;
        auto engineA = preparedEngine (44100.0);
        VNT::DSP::seed = 9u;
        auto engineB = preparedEngine (44100.0);
        VNT::DSP::seed = 10u;
        bypassed ? engineA->processBypassedDouble (frames, a.channels(), a.channels()) : engineA->processDouble (frames, a.channels(), a.channels());
        VNT::DSP::seed = 10u;
        bypassed ? engineB->processBypassedDouble (frames, b.channels(), b.channels()) : engineB->processDouble (frames, b.channels(), b.channels());

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < frames; ++i)
                ASSERT_EQ (a.data[(size_t) c][(size_t) i], b.data[(size_t) c][(size_t) i]) << (bypassed ? "bypassed " : "") << i;
    }
}

class WetLatency : public testing::TestWithParam<double>
{
};

TEST_P (WetLatency, IsThirtyTwoSamplesAtEveryOversamplingFactor)
{
    const double rate = GetParam();
    auto dsp = preparedEngine (rate);
    // Noise is off and a small impulse of 0.01 is used, so the peak of the response marks the
    // latency at oversampling factors 4, 2 and 1.
    sendParameters (*dsp, { { noise, 0.0f } });
    runSilence (*dsp, (int) rate / 2);

    Buffer<double> x (2, 256);
    x.data[0][0] = x.data[1][0] = 0.01;
    dsp->processDouble (256, x.channels(), x.channels());
    int peak = 0;
    for (int i = 1; i < 256; ++i)
        if (std::abs (x.data[0][(size_t) i]) > std::abs (x.data[0][(size_t) peak]))
            peak = i;
    EXPECT_EQ (peak, 32);
}

INSTANTIATE_TEST_SUITE_P (Rates, WetLatency, testing::Values (44100.0, 96000.0, 192000.0));

TEST (EngineSignal, NoiseOnSilenceIsFilteredNoiseWithItsOffsetAndTheHum)
{
    const int rate = 44100;
    auto dsp = preparedEngine (rate);
    runSilence (*dsp, rate / 2);

    // At 44100 Hz one second holds exactly 60 periods of 60 Hz, so the 60 Hz correlation below has
    // no leakage.
    Buffer<double> x (2, rate); // one second: whole periods of the hum
    dsp->processDouble (rate, x.channels(), x.channels());

    double mean = 0.0;
    std::complex<double> hum;
    for (int i = 0; i < rate; ++i)
    {
        mean += x.data[0][(size_t) i];
        // Correlating with a complex exponential of magnitude 2, then dividing by the frame count,
        // gives the peak amplitude of the 60 Hz component.
        hum += x.data[0][(size_t) i] * std::polar (2.0, -2.0 * pi * 60.0 * i / rate);
    }
    mean /= rate;
    hum /= (double) rate;

    // The generator's mean of about 5.477 through the noise filter's level.
    EXPECT_NEAR (mean, 10.0 * 0.5477225575051661 * 3.467368504525317e-05, 2e-6);
    EXPECT_NEAR (std::abs (hum), 2.1627185237270203e-05, 1e-6);

    // Both channels carry the same hum but their own noise.
    double difference = 0.0;
    for (int i = 0; i < rate; ++i)
        difference += std::abs (x.data[0][(size_t) i] - x.data[1][(size_t) i]);
    // A mean absolute difference between the channels above 1e-5 per sample shows that each
    // channel carries its own noise.
    EXPECT_GT (difference / rate, 1e-5);
}

TEST (EngineSignal, SlowTapeHalvesTheWowRatesOnceTheSpeedControlPassesHalfway)
{
    auto dsp = preparedEngine (44100.0);
    sendParameters (*dsp, { { wowFlutter, 1.0f }, { tapeSpeed, 0.0f } });
    runSilence (*dsp, 512);
    // After 512 samples the speed control is still gliding above 0.5, so the first wow rate is
    // still the full 3.93 Hz.
    EXPECT_DOUBLE_EQ (dsp->wowLfo[0].frequency, 3.93); // the speed control is still above 0.5
    runSilence (*dsp, 44100);
    // After a further second the control has passed 0.5, and all three rates are halved; the
    // stored period follows as the reciprocal.
    EXPECT_DOUBLE_EQ (dsp->wowLfo[0].frequency, 3.93 * 0.5);
    EXPECT_DOUBLE_EQ (dsp->wowLfo[1].frequency, 2.83 * 0.5);
    EXPECT_DOUBLE_EQ (dsp->wowLfo[2].frequency, 6.32 * 0.5);
    EXPECT_DOUBLE_EQ (dsp->wowLfo[2].period, 1.0 / (6.32 * 0.5));
}

// The whole chain at a low level against the designs it is wired from: the tape equaliser,
// the small-signal gain of the saturation stage (which depends on frequency through the bias
// filter), the oversampling filters, the DC blockers, the shaper's slope and the latency.
// Emphasis and de-emphasis cancel.
class FrequencyResponse : public testing::Test
{
protected:
    static constexpr double rate = 44100.0;

    // The coefficients are stored as b0, b1, a1, b2, a2 with a0 equal to 1, which is why `k[3]`
    // multiplies z^−2 in the numerator.
    static std::complex<double> biquad (const double* k, double w)
    {
        const auto z1 = std::polar (1.0, -w);
        return (k[0] + k[1] * z1 + k[3] * z1 * z1) / (1.0 + k[2] * z1 + k[4] * z1 * z1);
    }

    static std::complex<double> firstOrder (const double* k, double w)
    {
        const auto z1 = std::polar (1.0, -w);
        return (k[0] + k[1] * z1) / (1.0 + k[2] * z1);
    }

    std::complex<double> expected (const CalvoraDsp& dsp, double f) const
    {
        const double w = 2.0 * pi * f / rate; // per host sample
        const int n = dsp.oversampling;
        const double ws = w / n; // per sub-sample

        std::complex<double> h = 1.0;
        // The equaliser is five biquads stored five values apart from `eqHighPass`, followed by a
        // first-order low-pass.
        for (int s = 0; s < 5; ++s)
            h *= biquad (dsp.controlTargets + CalvoraDsp::eqHighPass + 5 * s, w);
        h *= firstOrder (dsp.controlTargets + CalvoraDsp::eqLowPass, w);

        const auto dc = firstOrder (dsp.dcBlocker, w);
        // The DC blocker and the shaper's slope each enter squared, because the signal passes each
        // of them twice.
        h *= dc * dc * dsp.shaperCoeffs[1] * dsp.shaperCoeffs[1];

        // Interpolator and decimator, both centred on 16 n sub-samples, so 32 host samples
        // together; the decimator's tap 0 weighs the cell one past its last tap.
        const int order = 32 * n;
        // With n = 4 the order is 128, and tap 0 sits at a delay of 129 sub-samples instead of 0.
        std::complex<double> filter, decimator = dsp.downCoeffs[0] * std::polar (1.0, -(order + 1) * ws);
        for (int k = 0; k <= order; ++k)
        {
            filter += dsp.downCoeffs[k] * std::polar (1.0, -k * ws);
            if (k > 0)
                decimator += dsp.downCoeffs[k] * std::polar (1.0, -k * ws);
        }
        h *= filter * decimator;

        // Saturation around the bias: v = u g (|y|) for u = x +- b, y = biasFilter (u), with
        // g read linearly from the table. For a small x the mean of both paths is
        // x (g (Y) + b g'(Y) H (w)), Y being the bias through the filter's DC gain.
        const double* bias = dsp.controlTargets + CalvoraDsp::biasFilter;
        const double b = dsp.controlTargets[CalvoraDsp::biasAmplitude];
        const double y = b * std::abs (biquad (bias, 0.0));
        // The table covers 0 to 16 in 2048 points, so Y is read by linear interpolation on the
        // segment starting at `k`, and that segment's slope stands in for g'.
        const double pos = y / 16.0 * 2047.0;
        const int k = (int) pos;
        const double slope = (dsp.erfTable[k + 1] - dsp.erfTable[k]) * 2047.0 / 16.0;
        const double g = dsp.erfTable[k] + (dsp.erfTable[k + 1] - dsp.erfTable[k]) * (pos - k);
        h *= g + b * slope * biquad (bias, ws);
        return h;
    }

    // The output's complex amplitude relative to a cosine input of `f` Hz.
    std::complex<double> measure (double f)
    {
        auto dsp = preparedEngine (rate);
        sendParameters (*dsp, { { noise, 0.0f } });
        const int settle = (int) rate / 2, length = (int) rate;
        Buffer<double> x (2, settle + length);
        // Low enough for the bias path to stay on one segment of the saturation table.
        const double amplitude = 0.0005;
        // Every test frequency is a whole number of hertz, so the one-second window after the
        // half-second settle holds whole periods.
        for (int i = 0; i < settle + length; ++i)
            x.data[0][(size_t) i] = x.data[1][(size_t) i] = amplitude * std::cos (2.0 * pi * f * i / rate);
        dsp->processDouble (settle + length, x.channels(), x.channels());

        std::complex<double> sum;
        for (int i = settle; i < settle + length; ++i)
            sum += x.data[0][(size_t) i] * std::polar (2.0 / length, -2.0 * pi * f * i / rate);
        // `designed` is set as a side effect here, so it is valid only after `measure` has run for
        // the same frequency.
        designed = expected (*dsp, f);
        return sum / amplitude;
    }

    std::complex<double> designed;
};

TEST_F (FrequencyResponse, FollowsTheDesignedCurvesForRedTapeAt15Ips)
{
    for (const double f : { 20.0, 40.0, 71.0, 114.0, 300.0, 1000.0, 1932.0, 5000.0, 10000.0, 15000.0, 17439.0 })
    {
        const auto measured = measure (f);
        // The allowed error is 0.005 dB in gain and 0.02 degrees in phase.
        const double errorDb = 20.0 * std::log10 (std::abs (measured) / std::abs (designed));
        const double errorDegrees = std::arg (measured / designed) * 180.0 / pi;
        EXPECT_NEAR (errorDb, 0.0, 0.005) << f << " Hz: " << 20.0 * std::log10 (std::abs (measured)) << " dB";
        EXPECT_NEAR (errorDegrees, 0.0, 0.02) << f << " Hz";
    }
}
TEST (EngineSignal, BaselineAndWideInstructionSetsGiveTheSameSamples)
{
    if (!VNT::DSP::hasWideVectors())
        GTEST_SKIP() << "this processor has only the baseline path";

    for (const double rate : { 44100.0, 96000.0, 192000.0 })
    {
        for (const int channels : { 1, 2, 3 })
        {
            VNT::DSP::seed = 31u;
            auto wide = preparedEngine (rate, channels);
            VNT::DSP::seed = 31u;
            auto baseline = preparedEngine (rate, channels);
            // The vector path is switched after preparation, so both engines share the same
            // prepared state and differ only in the instruction set used while processing.
            baseline->wideVectors = false;
            for (auto* dsp : { wide.get(), baseline.get() })
                sendParameters (*dsp, { { wowFlutter, 0.9f }, { tapeType, 1.0f }, { bias, 2.0f } });

            const int frames = 4000;
            Buffer<double> a (channels, frames), b (channels, frames);
            for (int c = 0; c < channels; ++c)
            {
                fillNoise (a.data[(size_t) c], 0.8, 70u + (uint32_t) c);
                b.data[(size_t) c] = a.data[(size_t) c];
            }
            VNT::DSP::seed = 32u;
            wide->processDouble (frames, a.channels(), a.channels());
            VNT::DSP::seed = 32u;
            baseline->processDouble (frames, b.channels(), b.channels());
            for (int c = 0; c < channels; ++c)
                for (int i = 0; i < frames; ++i)
                    ASSERT_EQ (a.data[(size_t) c][(size_t) i], b.data[(size_t) c][(size_t) i]) << rate << " Hz, channel " << c << ", frame " << i;
        }
    }
}
} // namespace

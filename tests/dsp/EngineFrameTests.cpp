/*
 * Tests for the frame of `CalvoraDsp`: what preparation stores, the rate-dependent oversampling
 * factor and buffer sizes, the default state, how each parameter index is dispatched and held to
 * its range, the wow taper, re-preparation with the transport running or stopped, the meter
 * readout, and hosts that hand over fewer channels. Many tests build two engines from the same
 * value of the global `VNT::DSP::seed` and restore that seed before each engine's block. Both
 * engines then draw identical noise and wow phases, and their outputs can be compared exactly.
 */
#include "EngineTestSupport.h"

#include "dsp/Random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace EngineTest;
using VNT::CalvoraDsp;

namespace
{
// Both level knobs default to 0.5. Record maps v to 48 v − 29 dB and playback to 19 − 48 v dB, so
// both land here at −5 dB, which is 10^(−5/20).
constexpr double defaultLevelGain = 0.5623413251903491; // -5 dB

TEST (EngineFrame, ReportsItsLatencyBeforeAnyPreparation)
{
    CalvoraDsp dsp;
    // Latency is fixed at 32 samples even before preparation, while rate and block size stay zero
    // and every meter index reads 0.
    EXPECT_EQ (dsp.latencySamples, 32);
    EXPECT_EQ (dsp.sampleRate, 0.0);
    EXPECT_EQ (dsp.blockSize, 0);
    EXPECT_EQ (dsp.getHostMeterValue (0), 0.0);
    EXPECT_EQ (dsp.getHostMeterValue (7), 0.0);
}

TEST (EngineFrame, PrepareStoresTheConfiguration)
{
    auto dsp = preparedEngine (48000.0, 2, 512);
    EXPECT_EQ (dsp->sampleRate, 48000.0);
    EXPECT_EQ (dsp->blockSize, 512);
    EXPECT_EQ (dsp->numInputs, 2);
    EXPECT_EQ (dsp->numOutputs, 2);
    EXPECT_EQ (dsp->latencySamples, 32);
}

struct RateCase
{
    double rate;
    int factor;
    // In each row this equals floor(rate × factor / 200). For example, 49999 × 4 / 200 = 999.98
    // gives 999, and 100000 × 1 / 200 gives 500.
    int wowDelayLength;
};

class EngineRates : public testing::TestWithParam<RateCase>
{
};

// The factor is 4 below 50 kHz, 2 below 100 kHz and 1 from there up; each rate pair in the table
// sits on one of these edges.
TEST_P (EngineRates, ChooseTheOversamplingFactorAndWowDelay)
{
    const auto c = GetParam();
    auto dsp = preparedEngine (c.rate);
    EXPECT_EQ (dsp->oversampling, c.factor);
    EXPECT_EQ (dsp->wowDelayLength, c.wowDelayLength);
    // The wow line is one cell longer than its nominal length, the decimator's history spans 32
    // host samples of sub-samples plus one, and the 32-cell dry delay matches the reported
    // latency.
    EXPECT_EQ (dsp->wowDelay->length, c.wowDelayLength + 1);
    EXPECT_EQ (dsp->downHistory->length, 32 * c.factor + 1);
    EXPECT_EQ (dsp->upHistory->length, 33);
    EXPECT_EQ (dsp->dryDelay->length, 32);
    EXPECT_EQ (dsp->latencySamples, 32);
    // This is a one-pole smoothing step with a 0.05 s time constant at the host rate.
    EXPECT_DOUBLE_EQ (dsp->smoothingCoeff, 1.0 - std::exp (-1.0 / (0.05 * c.rate)));
}

INSTANTIATE_TEST_SUITE_P (Boundaries,
                          EngineRates,
                          testing::Values (RateCase{ 44100.0, 4, 882 },
                                           RateCase{ 48000.0, 4, 960 },
                                           RateCase{ 49999.0, 4, 999 },
                                           RateCase{ 50000.0, 2, 500 },
                                           RateCase{ 96000.0, 2, 960 },
                                           RateCase{ 99999.0, 2, 999 },
                                           RateCase{ 100000.0, 1, 500 },
                                           RateCase{ 192000.0, 1, 960 }));

// The default state is: power on, both levels at −5 dB, bias index 0, tape type 2, tape speed 1,
// noise on, no wow depth, and both meters on mode 1.
void expectDefaultState (const CalvoraDsp& dsp)
{
    EXPECT_TRUE (dsp.powerOn);
    EXPECT_EQ (dsp.controlTargets[CalvoraDsp::power], 1.0);
    EXPECT_EQ (dsp.controlTargets[CalvoraDsp::recordGain], defaultLevelGain);
    EXPECT_EQ (dsp.controlTargets[CalvoraDsp::playbackGain], defaultLevelGain);
    EXPECT_EQ (dsp.biasIndex, 0);
    EXPECT_EQ (dsp.tapeType, 2);
    EXPECT_EQ (dsp.tapeSpeed, 1);
    EXPECT_EQ (dsp.controlTargets[CalvoraDsp::speed], 1.0);
    EXPECT_EQ (dsp.controlTargets[CalvoraDsp::biasAmplitude], 1.0);
    EXPECT_EQ (dsp.controlTargets[CalvoraDsp::noiseOn], 1.0);
    EXPECT_EQ (dsp.controlTargets[CalvoraDsp::wowDepth], 0.0);
    EXPECT_EQ (dsp.meterModeLeft, 1);
    EXPECT_EQ (dsp.meterModeRight, 1);
}

TEST (EngineFrame, StartsFromTheParametersDefaults)
{
    auto dsp = preparedEngine (44100.0);
    expectDefaultState (*dsp);
    // After preparation every smoothed value already equals its target, so no glide is pending.
    for (int k = 0; k < CalvoraDsp::numControls; ++k)
        EXPECT_EQ (dsp->controlValues[k], dsp->controlTargets[k]) << "slot " << k;

    // The parameters' own defaults change nothing.
    double before[CalvoraDsp::numControls];
    std::copy_n (dsp->controlTargets, CalvoraDsp::numControls, before);
    sendParameters (*dsp);
    for (int k = 0; k < CalvoraDsp::numControls; ++k)
        EXPECT_EQ (dsp->controlTargets[k], before[k]) << "slot " << k;
}

TEST (EngineFrame, ASampleRateChangeReturnsToTheDefaultState)
{
    auto dsp = preparedEngine (44100.0);
    sendParameters (*dsp, { { power, 0.0f }, { recLevel, 0.9f }, { pbkLevel, 0.1f }, { bias, 1.0f }, { tapeSpeed, 0.0f }, { tapeType, 0.0f }, { noise, 0.0f }, { wowFlutter, 0.7f }, { meterLeft, 0.0f }, { meterRight, 0.0f } });
    // Even a running transport does not keep any state when the rate changes.
    dsp->transportRunning = true; // a redesign resets whatever the transport does
    dsp->prepareToPlay (96000.0, 512, 2, 2);
    expectDefaultState (*dsp);
    for (int k = 0; k < CalvoraDsp::numControls; ++k)
        EXPECT_EQ (dsp->controlValues[k], dsp->controlTargets[k]) << "slot " << k;
}

struct TaperCase
{
    double knob, taper;
};

class WowFlutterTaper : public testing::TestWithParam<TaperCase>
{
};

TEST_P (WowFlutterTaper, SetsTheDepthAsAThirdOfTheDelayLengthTimesTheTaper)
{
    const auto c = GetParam();
    auto dsp = preparedEngine (44100.0);
    dsp->setWowFlutter (c.knob);
    // The target is the wow line's 882 cells divided by 3 and scaled by the taper, so a full knob
    // gives 294. The cases read the taper linearly between knob points a tenth apart: 0.55 sits
    // halfway from 0.149 to 0.288, and 0.93 sits 30 % of the way from 0.91 to 1. Knob values
    // outside 0 to 1 are held to the ends.
    EXPECT_DOUBLE_EQ (dsp->controlTargets[CalvoraDsp::wowDepth], 882.0 * c.taper / 3.0);
}

INSTANTIATE_TEST_SUITE_P (Positions,
                          WowFlutterTaper,
                          testing::Values (TaperCase{ 0.0, 0.0 },
                                           TaperCase{ 0.5, 0.149 },
                                           TaperCase{ 0.55, 0.149 + (0.288 - 0.149) * 0.5 },
                                           TaperCase{ 0.93, 0.91 + (1.0 - 0.91) * 0.3 },
                                           TaperCase{ 1.0, 1.0 },
                                           TaperCase{ 2.0, 1.0 },
                                           TaperCase{ -0.3, 0.0 }));

// What each parameter index does to the engine.
struct DispatchCase
{
    const char* name;
    int index;
    float value;
    // Runs against the engine after its one `parameterChanged` call and asserts that call's
    // effect.
    std::function<void (const CalvoraDsp&)> check;
};

std::ostream& operator<< (std::ostream& os, const DispatchCase& c) { return os << c.name; }

class ParameterDispatch : public testing::TestWithParam<DispatchCase>
{
};

TEST_P (ParameterDispatch, HasItsEffect)
{
    const auto& c = GetParam();
    auto dsp = preparedEngine (44100.0);
    dsp->parameterChanged (c.index, c.value);
    c.check (*dsp);
}

// Reads a smoothing target rather than the current smoothed value, because a parameter change sets
// only the target.
double slot (const CalvoraDsp& d, int k) { return d.controlTargets[k]; }

INSTANTIATE_TEST_SUITE_P (
    Indices,
    ParameterDispatch,
    testing::Values (
        DispatchCase{ "PowerOff", 0, 0.0f, [] (const CalvoraDsp& d)
                      { EXPECT_FALSE (d.powerOn); EXPECT_EQ (slot (d, CalvoraDsp::power), 0.0); } },
        DispatchCase{ "PowerOn", 0, 1.0f, [] (const CalvoraDsp& d)
                      { EXPECT_TRUE (d.powerOn); EXPECT_EQ (slot (d, CalvoraDsp::power), 1.0); } },
        DispatchCase{ "RecLevel", 1, 0.75f, [] (const CalvoraDsp& d)
                      { EXPECT_DOUBLE_EQ (slot (d, CalvoraDsp::recordGain), std::pow (10.0, 7.0 / 20.0)); } },
        DispatchCase{ "RecLevelMinimum", 1, 0.0f, [] (const CalvoraDsp& d)
                      { EXPECT_DOUBLE_EQ (slot (d, CalvoraDsp::recordGain), std::pow (10.0, -29.0 / 20.0)); } },
        DispatchCase{ "PbkLevel", 2, 0.25f, [] (const CalvoraDsp& d)
                      { EXPECT_DOUBLE_EQ (slot (d, CalvoraDsp::playbackGain), std::pow (10.0, 7.0 / 20.0)); } },
        DispatchCase{ "PbkLevelMaximum", 2, 1.0f, [] (const CalvoraDsp& d)
                      { EXPECT_DOUBLE_EQ (slot (d, CalvoraDsp::playbackGain), std::pow (10.0, -29.0 / 20.0)); } },
        DispatchCase{ "BiasPlus5", 3, 2.0f, [] (const CalvoraDsp& d)
                      { EXPECT_EQ (d.biasIndex, 2); EXPECT_NEAR (slot (d, CalvoraDsp::biasAmplitude), 1.778279410038923, 1e-12); } },
        DispatchCase{ "TapeSpeedSlow", 4, 0.0f, [] (const CalvoraDsp& d)
                      { EXPECT_EQ (d.tapeSpeed, 0); EXPECT_EQ (slot (d, CalvoraDsp::speed), 0.0); } },
        DispatchCase{ "TapeTypeBlue", 5, 1.0f, [] (const CalvoraDsp& d)
                      { EXPECT_EQ (d.tapeType, 1); } },
        DispatchCase{ "NoiseOff", 6, 0.0f, [] (const CalvoraDsp& d)
                      { EXPECT_EQ (slot (d, CalvoraDsp::noiseOn), 0.0); } },
        DispatchCase{ "NoiseOn", 6, 0.6f, [] (const CalvoraDsp& d)
                      { EXPECT_EQ (slot (d, CalvoraDsp::noiseOn), 1.0); } },
        DispatchCase{ "WowFlutter", 7, 1.0f, [] (const CalvoraDsp& d)
                      { EXPECT_EQ (slot (d, CalvoraDsp::wowDepth), 294.0); } },
        DispatchCase{ "MeterLeftInput", 8, 0.0f, [] (const CalvoraDsp& d)
                      { EXPECT_EQ (d.meterModeLeft, 0); EXPECT_EQ (d.meterModeRight, 1); } },
        DispatchCase{ "MeterRightInput", 9, 0.0f, [] (const CalvoraDsp& d)
                      { EXPECT_EQ (d.meterModeRight, 0); EXPECT_EQ (d.meterModeLeft, 1); } }));

// Only indices 0 to 9 are dispatched. Every other index, negative ones included, leaves the
// targets and the default state untouched.
TEST (EngineFrame, IgnoresParameterIndicesOutsideTheTen)
{
    auto dsp = preparedEngine (44100.0);
    double before[CalvoraDsp::numControls];
    std::copy_n (dsp->controlTargets, CalvoraDsp::numControls, before);
    for (const int index : { 10, 11, 63, -1 })
        dsp->parameterChanged (index, 0.0f);
    for (int k = 0; k < CalvoraDsp::numControls; ++k)
        EXPECT_EQ (dsp->controlTargets[k], before[k]) << "slot " << k;
    expectDefaultState (*dsp);
}

TEST (EngineFrame, TapeChoicesOutsideTheirRangeAreHeldToIt)
{
    auto dsp = preparedEngine (44100.0);
    // Each choice is held to its range: a bias of 7 becomes index 2, a tape type of −3 becomes 0,
    // a speed of 4 becomes 1, and a meter mode of 9 becomes 1.
    dsp->parameterChanged (bias, 7.0f);
    dsp->parameterChanged (tapeType, -3.0f);
    dsp->parameterChanged (tapeSpeed, 4.0f);
    dsp->parameterChanged (meterLeft, 9.0f);
    EXPECT_EQ (dsp->biasIndex, 2);
    EXPECT_EQ (dsp->tapeType, 0);
    EXPECT_EQ (dsp->tapeSpeed, 1);
    EXPECT_EQ (dsp->meterModeLeft, 1);
}

// Two engines in lock step: the same seed before every preparation and every block, so that
// their wow phases and noise are the same.
struct Twins
{
    explicit Twins (double rate)
    {
        // The seed is set again before the second preparation, because preparing draws from it;
        // without this reset the twins would start with different wow phases.
        VNT::DSP::seed = 4242u;
        a = preparedEngine (rate);
        VNT::DSP::seed = 4242u;
        b = preparedEngine (rate);
    }

    void send (Parameter index, float value)
    {
        a->parameterChanged (index, value);
        b->parameterChanged (index, value);
    }

    // Runs both on the same noise and returns the largest difference of their outputs.
    double run (int frames, uint32_t signalSeed)
    {
        Buffer<double> x (2, frames), y (2, frames);
        for (int c = 0; c < 2; ++c)
        {
            fillNoise (x.data[(size_t) c], 0.3, signalSeed + (uint32_t) c);
            y.data[(size_t) c] = x.data[(size_t) c];
        }
        // Restoring the seed before the second engine runs gives it the same noise draws as the
        // first.
        const uint32_t seed = VNT::DSP::seed;
        a->processDouble (frames, x.channels(), x.channels());
        VNT::DSP::seed = seed;
        b->processDouble (frames, y.channels(), y.channels());

        double worst = 0.0;
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < frames; ++i)
                worst = std::max (worst, std::abs (x.data[(size_t) c][(size_t) i] - y.data[(size_t) c][(size_t) i]));
        return worst;
    }

    std::unique_ptr<CalvoraDsp> a, b;
};

TEST (EngineFrame, AnUnchangedRepreparationWhilePlayingContinuesSeamlessly)
{
    Twins twins (44100.0);
    twins.send (wowFlutter, 1.0f);
    twins.send (recLevel, 0.7f);
    EXPECT_EQ (twins.run (3000, 1u), 0.0);

    // With the transport running, re-preparing at an unchanged rate must keep every state, so the
    // twins stay bit-identical afterwards.
    twins.a->transportRunning = true;
    twins.a->prepareToPlay (44100.0, 512, 2, 2);
    // A rate that differs only by rounding counts as the same rate, as it does for the
    // processor, which therefore re-sends nothing.
    twins.a->prepareToPlay (44100.0 * (1.0 + 2e-16), 512, 2, 2);

    EXPECT_EQ (twins.a->controlTargets[CalvoraDsp::recordGain], twins.b->controlTargets[CalvoraDsp::recordGain]);
    EXPECT_EQ (twins.run (3000, 2u), 0.0);
}

TEST (EngineFrame, AnUnchangedRepreparationWhileStoppedClearsStatesButKeepsTargets)
{
    Twins twins (44100.0);
    twins.send (recLevel, 0.7f);
    twins.send (noise, 0.0f);
    twins.run (3000, 1u);

    // With the transport stopped, re-preparing clears the delay lines and meters but keeps the
    // targets, and snaps every smoothed value to its target.
    twins.a->transportRunning = false;
    twins.a->prepareToPlay (44100.0, 512, 2, 2);
    // The expected value is computed from the float 0.7f, so the double arithmetic matches the
    // engine's conversion of the float parameter.
    EXPECT_DOUBLE_EQ (twins.a->controlTargets[CalvoraDsp::recordGain], std::pow (10.0, (48.0 * 0.7f - 29.0) / 20.0));
    for (int k = 0; k < CalvoraDsp::numControls; ++k)
        EXPECT_EQ (twins.a->controlValues[k], twins.a->controlTargets[k]) << "adopted at once, slot " << k;
    EXPECT_EQ (twins.a->meterLevel[0], 0.0);
    EXPECT_EQ (twins.a->dryDelay->position[0], 0);

    // From silence with the same targets: what a fresh engine with these settings does.
    VNT::DSP::seed = 4242u;
    twins.b = preparedEngine (44100.0);
    twins.b->parameterChanged (recLevel, 0.7f);
    twins.b->parameterChanged (noise, 0.0f);
    twins.b->prepareToPlay (44100.0, 512, 2, 2); // stopped: adopts the targets
    EXPECT_EQ (twins.run (3000, 3u), 0.0);
}

TEST (EngineFrame, MetersFollowTheSelectedLevelsAndReadZeroWhenOffOrInvalid)
{
    auto dsp = preparedEngine (44100.0);
    // Playback level 0 and noise off keep the output meter driven by the tone alone; meter left
    // mode 0 shows the input and meter right mode 1 shows the output.
    sendParameters (*dsp, { { pbkLevel, 0.0f }, { noise, 0.0f }, { meterLeft, 0.0f }, { meterRight, 1.0f } });
    Buffer<double> x (2, 44100);
    for (int i = 0; i < 44100; ++i)
        x.data[0][(size_t) i] = x.data[1][(size_t) i] = 0.05 * std::sin (2.0 * 3.141592653589793 * 1000.0 * i / 44100.0);
    dsp->processDouble (44100, x.channels(), x.channels());

    // The left needle shows the input; the right one the output, 24 dB down at the lowest
    // playback level.
    EXPECT_GT (dsp->getMeterValue (0), 0.1);
    EXPECT_LT (dsp->getMeterValue (1), dsp->getMeterValue (0) / 4.0);
    EXPECT_GT (dsp->getMeterValue (1), 0.0);
    // Only indices 0 and 1 are meters; any other index reads 0.
    for (const int index : { -1, 2, 100 })
        EXPECT_EQ (dsp->getMeterValue (index), 0.0);

    // Power off zeroes both readings at once, without waiting for a glide.
    dsp->parameterChanged (power, 0.0f);
    EXPECT_EQ (dsp->getMeterValue (0), 0.0);
    EXPECT_EQ (dsp->getMeterValue (1), 0.0);
}

TEST (EngineFrame, MetersNeverLeaveZeroToOne)
{
    auto dsp = preparedEngine (44100.0);
    sendParameters (*dsp, { { recLevel, 1.0f }, { meterLeft, 0.0f } });
    Buffer<double> x (2, 20000);
    for (int i = 0; i < 20000; ++i)
        x.data[0][(size_t) i] = x.data[1][(size_t) i] = (i / 50) % 2 ? 1.0 : -1.0;
    dsp->processDouble (20000, x.channels(), x.channels());
    EXPECT_GT (dsp->meterLevel[0], 1.0);
    EXPECT_EQ (dsp->getMeterValue (0), 1.0);
}

// A host may hand over fewer channels than the engine was prepared for. The engine then runs
// exactly as one prepared for that many: the same samples, meters and noise draws, and nothing
// read or written past the channels it was told of (bait rows behind them stay as they were).
struct FewerChannelsCase
{
    int prepared;
    int given;
};

std::ostream& operator<< (std::ostream& os, const FewerChannelsCase& c)
{
    return os << c.given << " of " << c.prepared << " channel(s)";
}

class FewerChannels : public testing::TestWithParam<FewerChannelsCase>
{
};

TEST_P (FewerChannels, RunAsAnEnginePreparedForThemAndTouchNothingBeyond)
{
    // The wide engine is prepared for `prepared` channels but told of only `given` per block; the
    // exact engine is prepared for `given` alone. The {2, 0} case hands over no channels at all.
    const auto [prepared, given] = GetParam();
    const int frames = 3000;
    const double bait = -123.0;

    VNT::DSP::seed = 606u;
    auto wide = preparedEngine (44100.0, prepared);
    VNT::DSP::seed = 606u;
    auto exact = preparedEngine (44100.0, given);
    sendParameters (*wide, { { wowFlutter, 0.7f }, { meterRight, 0.0f } });
    sendParameters (*exact, { { wowFlutter, 0.7f }, { meterRight, 0.0f } });

    Buffer<double> a (prepared, frames), b (given, frames);
    for (int c = 0; c < prepared; ++c)
    {
        auto& row = a.data[(size_t) c];
        if (c < given)
        {
            fillNoise (row, 0.5, 40u + (uint32_t) c);
            b.data[(size_t) c] = row;
        }
        else
        {
            // Rows past `given` are filled with a bait value, so any read or write beyond the
            // stated channels would show up in the final comparison.
            std::fill (row.begin(), row.end(), bait);
        }
    }

    const int blockSizes[] = { 512, 100, 37, 700 };
    int offset = 0;
    for (int block = 0; offset < frames; ++block)
    {
        const int count = std::min (blockSizes[block % 4], frames - offset);
        // The third block in every four runs bypassed, which checks that the channel limit holds
        // on both paths.
        const bool bypassed = block % 4 == 2;

        const uint32_t seed = VNT::DSP::seed;
        if (bypassed)
            wide->processBlockBypassed (count, given, a.at (offset), a.at (offset));
        else
            wide->processBlock (count, given, a.at (offset), a.at (offset));
        const uint32_t after = VNT::DSP::seed;

        VNT::DSP::seed = seed;
        if (bypassed)
            exact->processBypassedDouble (count, b.at (offset), b.at (offset));
        else
            exact->processDouble (count, b.at (offset), b.at (offset));
        // Equal seeds after each block show that both engines drew the same number of noise
        // values.
        ASSERT_EQ (VNT::DSP::seed, after) << "the same noise draws in block " << block;
        EXPECT_EQ (wide->meterLevel[0], exact->meterLevel[0]) << block;
        EXPECT_EQ (wide->meterLevel[1], exact->meterLevel[1]) << block;
        offset += count;
    }

    for (int c = 0; c < prepared; ++c)
        for (int i = 0; i < frames; ++i)
        {
            const double expected = c < given ? b.data[(size_t) c][(size_t) i] : bait;
            ASSERT_EQ (a.data[(size_t) c][(size_t) i], expected) << "channel " << c << ", frame " << i;
        }
}

INSTANTIATE_TEST_SUITE_P (Layouts,
                          FewerChannels,
                          testing::Values (FewerChannelsCase{ 2, 1 },
                                           FewerChannelsCase{ 2, 0 },
                                           FewerChannelsCase{ 3, 2 },
                                           FewerChannelsCase{ 8, 5 }));

TEST (EngineFrame, AChannelLimitHoldsForItsOwnBlockOnly)
{
    auto dsp = preparedEngine (44100.0, 2);
    Buffer<float> x (2, 200);
    dsp->processBlock (100, 1, x.channels(), x.channels());
    // The limit passed to `processBlock` is reset to `allChannels` when the call returns.
    EXPECT_EQ (dsp->blockChannels, VNT::BaseDsp::allChannels);

    // Straight after, a direct call processes both prepared channels: the second one's silence
    // comes out with the hum and noise on it.
    dsp->processFloat (100, x.at (100), x.at (100));
    bool secondChannelWritten = false;
    for (int i = 100; i < 200; ++i)
        secondChannelWritten = secondChannelWritten || std::abs (x.data[1][(size_t) i]) > 0.0f;
    EXPECT_TRUE (secondChannelWritten);
}

TEST (EngineFrame, AMonoEngineLeavesTheRightMeterAtRest)
{
    auto dsp = preparedEngine (44100.0, 1);
    Buffer<double> x (1, 10000);
    fillNoise (x.data[0], 0.5, 3u);
    dsp->processDouble (10000, x.channels(), x.channels());
    EXPECT_GT (dsp->getMeterValue (0), 0.0);
    // A one-channel engine never feeds the right meter, so it reads exactly 0.
    EXPECT_EQ (dsp->getMeterValue (1), 0.0);
}
} // namespace

#include "tape/SineSteps.h"
#include "tape/WowStage.h"

#include "dsp/MathConstants.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{
using VNT::Tape::SineSteps;

struct StepCase
{
    double frequency;       // Hz
    double oversampledRate; // Hz
};

// The wow oscillators' phases as the engine makes them: an accumulator stepped in seconds from
// some point of its period, times 2 pi f, plus a start phase between pi and 2 pi.
void fillPhases (double* phases, int length, const StepCase& c, double t, double startPhase)
{
    const double increment = 1.0 / c.oversampledRate;
    for (int n = 0; n < length; ++n)
    {
        phases[n] = 2.0 * VNT::DSP::pi * c.frequency * t + startPhase;
        t += increment;
    }
}

// Every rate of the three oscillators at both tape speeds, at the lowest and highest oversampled
// rates, from many points of the period: each sine within a few units in the last place of
// std::sin of the same phase, however long the run (measured: 2.2e-16 at most).
TEST (SineSteps, RunsMatchTheExactSinesOfTheSamePhases)
{
    double worst = 0.0;
    for (const double rate : VNT::Tape::WowStage::rates)
        for (const double speed : { 1.0, 0.5 })
            for (const double oversampledRate : { 4.0 * 8000.0, 4.0 * 44100.0, 2.0 * 96000.0, 192000.0 })
            {
                const StepCase c{ rate * speed, oversampledRate };
                SineSteps steps;
                steps.prepare (2.0 * VNT::DSP::pi * c.frequency / c.oversampledRate);

                uint32_t x = 1u;
                for (int trial = 0; trial < 200; ++trial)
                {
                    x = x * 1664525u + 1013904223u;
                    const double t = (double) x / 4294967296.0 / c.frequency;
                    const double startPhase = VNT::DSP::pi * (1.0 + (double) (x >> 8) / 16777216.0);

                    double phases[SineSteps::maxLength], exact[SineSteps::maxLength];
                    fillPhases (phases, SineSteps::maxLength, c, t, startPhase);
                    for (int n = 0; n < SineSteps::maxLength; ++n)
                        exact[n] = std::sin (phases[n]);

                    steps.sines (phases, SineSteps::maxLength);
                    for (int n = 0; n < SineSteps::maxLength; ++n)
                        worst = std::max (worst, std::abs (phases[n] - exact[n]));
                }
            }
    EXPECT_LE (worst, 4.5e-16); // two units in the last place of values near 1
}

// A run that starts anywhere in the table's range, as a chunk's later runs do, and a run of one.
TEST (SineSteps, ShortRunsStartAtTheirOwnFirstPhase)
{
    SineSteps steps;
    const StepCase c{ 6.32, 4.0 * 44100.0 };
    steps.prepare (2.0 * VNT::DSP::pi * c.frequency / c.oversampledRate);
    for (const int length : { 1, 2, 37 })
    {
        double phases[SineSteps::maxLength];
        fillPhases (phases, length, c, 0.1, 4.0);
        double exact[SineSteps::maxLength];
        for (int n = 0; n < length; ++n)
            exact[n] = std::sin (phases[n]);
        steps.sines (phases, length);
        for (int n = 0; n < length; ++n)
            EXPECT_NEAR (phases[n], exact[n], 4.5e-16) << "length " << length << ", sine " << n;
    }
}
} // namespace

#pragma once

#include "Oscillator.h"
#include "SineSteps.h"
#include "TapeChunk.h"
#include "dsp/ExactCompare.h"
#include "dsp/MathConstants.h"
#include "dsp/Random.h"

#include <algorithm>
#include <cmath>

namespace VNT::Tape
{
// Wow and flutter: three sines, the same on every channel, that set each sub-sample's delay in
// the saturation stage's delay line. Their rates follow the tape speed: half of them at 7.5 ips.
struct WowStage
{
    static constexpr double rates[3] = { 3.93, 2.83, 6.32 }; // Hz at 15 ips

    // The oscillators at the 15 ips rates with random start phases, stepping at the oversampled
    // rate. The first frame then sets the rates from the speed control.
    void prepare (Oscillator (&lfo)[3], double oversampledRate) noexcept
    {
        for (int k = 0; k < 3; ++k)
        {
            lfo[k].frequency = rates[k];
            lfo[k].period = 1.0 / rates[k];
            lfo[k].increment = 1.0 / oversampledRate;
            lfo[k].startPhase = 2.0 * DSP::pi * (0.5 * DSP::frand() + 0.5);
            for (int slow = 0; slow < 2; ++slow)
                steps[slow][k].prepare (2.0 * DSP::pi * rateAt (k, slow) * lfo[k].increment);
        }
        slowTape = unset;
    }

    // Works out each sub-sample's delay, in whole sub-samples (chunk.wowIndex) and the fraction of
    // the next one (chunk.wowFraction). With no wow depth the delay is exactly 0 whatever the
    // sines say, so they are not evaluated (the oscillators still step on). Returns whether any
    // delay of the chunk may be other than 0.
    template <int factor, int rowStep>
    VNT_SIMD_INLINE bool modulate (Chunk& chunk, Oscillator (&lfo)[3], int delayLength, int count) noexcept
    {
        bool still = true;
        if constexpr (rowStep == 0)
            still = DSP::exactlyEqual (depthAt (chunk, 0), 0.0); // every frame reads row 0
        else
            for (int f = 0; f < count; ++f)
                still = still && DSP::exactlyEqual (depthAt (chunk, f), 0.0);
        if (still)
        {
            stepOnly<factor, rowStep> (chunk, lfo, count);
            return false;
        }

        // The phases of all sub-samples, noting where each oscillator's run of evenly growing
        // phases begins: at the chunk's start, where its accumulator wraps and where the tape
        // speed changes its rate. Then the runs' sines take the phases' place.
        auto& sines = chunk.wowSine;
        Runs runs[3];
        double t[3] = { lfo[0].accumulator, lfo[1].accumulator, lfo[2].accumulator };
        for (int f = 0; f < count; ++f)
        {
            const bool rateChanged = setRates (lfo, chunk.controls[f * rowStep][Layout::speed][0]);
            for (int o = 0; o < 3; ++o)
            {
                const auto& osc = lfo[o];
                if (f == 0 || rateChanged)
                    runs[o].begin (f * factor, slowTape);
                for (int i = 0; i < factor; ++i)
                {
                    sines[o][f * factor + i] = 2.0 * DSP::pi * osc.frequency * t[o] + osc.startPhase;
                    const double next = Oscillator::step (t[o], osc.increment, osc.period);
                    if (next < t[o] && f * factor + i + 1 < count * factor)
                        runs[o].begin (f * factor + i + 1, slowTape);
                    t[o] = next;
                }
            }
        }
        for (int o = 0; o < 3; ++o)
        {
            lfo[o].accumulator = t[o];
            runs[o].end (count * factor);
            for (int r = 0; r < runs[o].count; ++r)
            {
                const auto& run = runs[o].run[r];
                steps[run.slow][o].sines (sines[o] + run.start, run.length);
            }
        }

        for (int f = 0; f < count; ++f)
        {
            const double depth = depthAt (chunk, f * rowStep);
            const bool moving = !DSP::exactlyEqual (depth, 0.0);
            for (int i = 0; i < factor; ++i)
            {
                const int s = f * factor + i;
                double d = 0.0;
                if (moving)
                    d = ((0.5 * sines[0][s] + 0.5) + (0.5 * sines[1][s] + 0.5) + (0.5 * sines[2][s] + 0.5)) * depth;
                const int whole = std::min ((int) d, delayLength); // the bound only guards the row
                chunk.wowIndex[f][i] = whole;
                chunk.wowFraction[f][i] = d - (double) whole;
            }
        }
        return true;
    }

private:
    // An oscillator's runs of evenly growing phases within a chunk, and the rate (slow or not)
    // of each. A run begins at most once per sub-sample.
    struct Runs
    {
        struct Run
        {
            int start, length, slow;
        };
        Run run[SineSteps::maxLength];
        int count = 0;

        VNT_SIMD_INLINE void begin (int start, int slow) noexcept
        {
            if (count > 0 && run[count - 1].start == start)
                --count;
            run[count++] = { start, 0, slow };
        }

        VNT_SIMD_INLINE void end (int total) noexcept
        {
            for (int r = 0; r < count; ++r)
                run[r].length = (r + 1 < count ? run[r + 1].start : total) - run[r].start;
        }
    };

    // Whether the oscillators were last set for 7.5 ips (1) or 15 ips (0), or not yet.
    static constexpr int unset = -1;
    int slowTape = unset;

    // The sines and cosines of each oscillator's steps, at either tape speed.
    SineSteps steps[2][3];

    static double rateAt (int oscillator, int slow) noexcept { return rates[oscillator] * (slow != 0 ? 0.5 : 1.0); }

    static VNT_SIMD_INLINE double depthAt (const Chunk& chunk, int row) noexcept { return chunk.controls[row][Layout::wowDepth][0]; }

    // Returns whether the rates changed.
    VNT_SIMD_INLINE bool setRates (Oscillator (&lfo)[3], double speed) noexcept
    {
        const int slow = speed <= 0.5 ? 1 : 0;
        if (slow == slowTape)
            return false;
        slowTape = slow;
        for (int o = 0; o < 3; ++o)
        {
            lfo[o].frequency = rateAt (o, slow);
            lfo[o].period = 1.0 / lfo[o].frequency;
        }
        return true;
    }

    // Only the oscillators' steps, their accumulators held in registers for the whole chunk.
    template <int factor, int rowStep>
    VNT_SIMD_INLINE void stepOnly (const Chunk& chunk, Oscillator (&lfo)[3], int count) noexcept
    {
        const double i0 = lfo[0].increment, i1 = lfo[1].increment, i2 = lfo[2].increment;
        double t0 = lfo[0].accumulator, t1 = lfo[1].accumulator, t2 = lfo[2].accumulator;

        for (int f = 0; f < count; ++f)
        {
            setRates (lfo, chunk.controls[f * rowStep][Layout::speed][0]);
            const double p0 = lfo[0].period, p1 = lfo[1].period, p2 = lfo[2].period;
            for (int i = 0; i < factor; ++i)
            {
                t0 = Oscillator::step (t0, i0, p0);
                t1 = Oscillator::step (t1, i1, p1);
                t2 = Oscillator::step (t2, i2, p2);
            }
        }

        lfo[0].accumulator = t0, lfo[1].accumulator = t1, lfo[2].accumulator = t2;
    }
};
} // namespace VNT::Tape

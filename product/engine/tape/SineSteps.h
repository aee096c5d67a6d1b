#pragma once

#include "Oscillator.h"
#include "TapeLayout.h"
#include "dsp/MathConstants.h"
#include "dsp/Simd.h"

#include <cmath>

namespace VNT::Tape
{
// Sines of a run of phases that grow by nearly the same step, at a few multiplications each
// instead of a call to std::sin. From the run's first phase a (its sine and cosine exact), the
// phase n steps on is a + n * step + e, where e is the little the phases' own rounding adds;
// its sine is sin (a + n * step) + e cos (a + n * step), and those two come from the sines and
// cosines of n * step, worked out once. What is left out, e squared, stays below 1e-25 for the
// runs of a chunk, so each sine is within a few units in the last place of the exact one.
struct SineSteps
{
    // The longest run: a whole chunk's sub-samples.
    static constexpr int maxLength = Layout::chunkSize * Layout::maxOversampling;

    double offset[maxLength]; // n * step
    double cosine[maxLength];
    double sine[maxLength];

    void prepare (double step) noexcept
    {
        for (int n = 0; n < maxLength; ++n)
        {
            offset[n] = (double) n * step;
            cosine[n] = std::cos (offset[n]);
            sine[n] = std::sin (offset[n]);
        }
    }

    // Replaces phases[0, length) by their sines; phases[0] is the run's first phase.
    VNT_SIMD_INLINE void sines (double* phases, int length) const noexcept
    {
        const double a = phases[0];
        const double sinA = std::sin (a), cosA = std::cos (a);
        for (int n = 0; n < length; ++n)
        {
            const double e = (phases[n] - a) - offset[n];
            const double s = sinA * cosine[n] + cosA * sine[n];
            const double c = cosA * cosine[n] - sinA * sine[n];
            phases[n] = s + c * e;
        }
    }

    // The oscillator's next `length` values (at most maxLength), stepping it on: a run restarts
    // wherever the accumulator wraps. The steps must be prepared for its frequency and increment.
    VNT_SIMD_INLINE void oscillate (Oscillator& osc, double* out, int length) const noexcept
    {
        double t = osc.accumulator;
        int start = 0;
        for (int n = 0; n < length; ++n)
        {
            out[n] = 2.0 * DSP::pi * osc.frequency * t + osc.startPhase;
            const double next = Oscillator::step (t, osc.increment, osc.period);
            if (next < t)
            {
                sines (out + start, n + 1 - start);
                start = n + 1;
            }
            t = next;
        }
        if (start < length)
            sines (out + start, length - start);
        osc.accumulator = t;
    }
};
} // namespace VNT::Tape

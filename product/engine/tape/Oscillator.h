#pragma once

#include "dsp/Simd.h"

namespace VNT::Tape
{
// A sine oscillator stepped in seconds: sin (2 pi frequency t + startPhase), t running from 0 by
// the increment and wrapping at the period. Its accumulator (t) is kept once for all channels:
// every channel's accumulator starts at zero on the same reset and takes the same steps.
struct Oscillator
{
    double increment = 1.0 / 44100.0;
    double period = 1.0;
    double frequency = 1.0;
    double startPhase = 0.0;
    double accumulator = 0.0;

    // One step of an accumulator.
    static VNT_SIMD_INLINE double step (double t, double increment, double period) noexcept
    {
        t += increment;
        if (__builtin_expect (t >= period, 0)) // a branch keeps the wrap off the chain of adds
            t -= period;
        return t;
    }
};
} // namespace VNT::Tape

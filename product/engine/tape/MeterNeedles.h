#pragma once

#include "TapeChunk.h"
#include "dsp/Biquad.h"

#include <atomic>

namespace VNT::Tape
{
// The needles: the input or output level of channels 0 and 1 through the 2 Hz low-pass in direct
// form I, left and right side by side. Channels that are not processed read 0. The needle
// positions are published for the editor, which polls them from another thread.
struct MeterNeedles
{
    alignas (16) double history[4][2]{}; // x-1, x-2, y-1, y-2 for left and right

    // One block's run of the needles, their filter state held in registers; `save` writes it back.
    struct Run
    {
        using Frames = const double (&)[Layout::chunkSize][Layout::maxChannels];

        Run (const MeterNeedles& needles, const double* filterDesign, Frames leftFrames, Frames rightFrames, int numChannels, const std::atomic<double> (&level)[2]) noexcept
            : filter (DSP::biquad2 (filterDesign))
            , left (leftFrames)
            , right (rightFrames)
            , channels (numChannels)
            , x1 (DSP::load2 (needles.history[0]))
            , x2 (DSP::load2 (needles.history[1]))
            , y1 (DSP::load2 (needles.history[2]))
            , y2 (DSP::load2 (needles.history[3]))
            , y (DSP::Vec2{ level[0].load (std::memory_order_relaxed), level[1].load (std::memory_order_relaxed) })
        {
        }

        VNT_SIMD_INLINE void step (int f) noexcept
        {
            const DSP::Vec2 x = DSP::vabs (DSP::Vec2{ channels > 0 ? left[f][0] : 0.0, channels > 1 ? right[f][1] : 0.0 });
            y = filter.b0 * x + filter.b1 * x1 + filter.b2 * x2 - filter.a1 * y1 - filter.a2 * y2;
            x2 = x1;
            x1 = x;
            y2 = y1;
            y1 = DSP::vmin (DSP::vmax (y, DSP::Vec2{}), DSP::splat (1.0));
        }

        void save (MeterNeedles& needles, std::atomic<double> (&level)[2]) const noexcept
        {
            DSP::store (needles.history[0], x1);
            DSP::store (needles.history[1], x2);
            DSP::store (needles.history[2], y1);
            DSP::store (needles.history[3], y2);
            level[0].store (y[0], std::memory_order_relaxed);
            level[1].store (y[1], std::memory_order_relaxed);
        }

        DSP::Biquad<DSP::Vec2> filter;
        Frames left;
        Frames right;
        int channels;
        DSP::Vec2 x1, x2, y1, y2, y;
    };
};
} // namespace VNT::Tape

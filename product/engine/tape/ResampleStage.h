#pragma once

#include "TapeChunk.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"

namespace VNT::Tape
{
// Polyphase interpolation up to the oversampled rate and decimation back to the host's, on the
// delay rows the engine owns. The filters are kept rearranged for the inner loops, taps in the
// order the mirrored rows are read (oldest first).
struct ResampleStage
{
    // Each interpolator phase's first 32 taps in a row, and the taps of the newest sample side by
    // side; the decimator's taps.
    alignas (32) double upKernel[Layout::maxOversampling][Layout::upTaps - 1]{};
    alignas (32) double upNewest[Layout::maxOversampling]{};
    alignas (32) double downKernel[Layout::maxDownTaps]{};

    // Takes the designs of DSP::designOversamplingFilters for a factor.
    void setFilters (int factor, const double* upCoeffs, const double* downCoeffs) noexcept
    {
        constexpr int upTaps = Layout::upTaps;

        // The interpolator reads its history oldest first, so its taps are reversed.
        for (int i = 0; i < Layout::maxOversampling; ++i)
        {
            for (int m = 0; m < upTaps - 1; ++m)
                upKernel[i][m] = i < factor ? upCoeffs[i * upTaps + upTaps - 1 - m] : 0.0;
            upNewest[i] = i < factor ? upCoeffs[i * upTaps] : 0.0;
        }

        // The decimator reads cells w + 1 ... w + L of its mirrored row: ages L - 1 down to 1,
        // then the oldest cell, which takes tap 0.
        const int numTaps = DSP::decimatorTaps (factor);
        for (int m = 0; m < numTaps - 1; ++m)
            downKernel[m] = downCoeffs[numTaps - 1 - m];
        downKernel[numTaps - 1] = downCoeffs[0];
    }

    // Each host sample of chunk.record becomes `factor` sub-samples in chunk.sub.
    template <int factor>
    VNT_SIMD_INLINE void interpolate (Chunk& chunk, DSP::CircularBuffer& history, const ChannelPair& pair, int count) const noexcept
    {
        using DSP::Vec2;
        using DSP::Vec4;
        constexpr int taps = Layout::upTaps;
        const int c0 = pair.c0;
        double* row0 = pair.firstRow (history);
        double* row1 = pair.secondRow (history);
        int w = history.position[c0];

        for (int f = 0; f < count; ++f)
        {
            row0[w] = row0[w + taps] = chunk.record[f][c0];
            row1[w] = row1[w + taps] = chunk.record[f][c0 + 1];
            const double* h0 = row0 + w + 1; // oldest first, the newest at h[taps - 1]
            const double* h1 = row1 + w + 1;
            auto& sub = chunk.sub[f];

            // Each phase sums its first 32 taps four at a time, for both channels.
            Vec4 sums[(size_t) factor][2]{};
            for (int m = 0; m < taps - 1; m += 4)
            {
                const Vec4 x0 = DSP::load4 (h0 + m);
                const Vec4 x1 = DSP::load4 (h1 + m);
                for (int i = 0; i < factor; ++i)
                {
                    const Vec4 k = DSP::load4 (upKernel[i] + m);
                    sums[i][0] += k * x0;
                    sums[i][1] += k * x1;
                }
            }

            // The four partial sums of each phase added up (pairs first), the newest sample's
            // taps added to that, and the phases of both channels stored side by side.
            const double newest0 = h0[taps - 1], newest1 = h1[taps - 1];
            if constexpr (factor == 4)
            {
                const auto total = [&sums] (int c) VNT_SIMD_LAMBDA
                {
                    const Vec4 t01 = __builtin_shufflevector (sums[0][c], sums[1][c], 0, 4, 2, 6) + __builtin_shufflevector (sums[0][c], sums[1][c], 1, 5, 3, 7);
                    const Vec4 t23 = __builtin_shufflevector (sums[2][c], sums[3][c], 0, 4, 2, 6) + __builtin_shufflevector (sums[2][c], sums[3][c], 1, 5, 3, 7);
                    return __builtin_shufflevector (t01, t23, 0, 1, 4, 5) + __builtin_shufflevector (t01, t23, 2, 3, 6, 7);
                };
                const Vec4 last = DSP::load4 (upNewest);
                const Vec4 s0 = total (0) + last * DSP::splat4 (newest0);
                const Vec4 s1 = total (1) + last * DSP::splat4 (newest1);
                const Vec4 even = __builtin_shufflevector (s0, s1, 0, 4, 2, 6); // phases 0 and 2
                const Vec4 odd = __builtin_shufflevector (s0, s1, 1, 5, 3, 7);  // phases 1 and 3
                DSP::store (sub[0] + c0, Vec2{ even[0], even[1] });
                DSP::store (sub[1] + c0, Vec2{ odd[0], odd[1] });
                DSP::store (sub[2] + c0, Vec2{ even[2], even[3] });
                DSP::store (sub[3] + c0, Vec2{ odd[2], odd[3] });
            }
            else
            {
                for (int i = 0; i < factor; ++i)
                    DSP::store (sub[i] + c0, Vec2{ sum (sums[i][0]) + upNewest[i] * newest0, sum (sums[i][1]) + upNewest[i] * newest1 });
            }

            if (++w == taps)
                w = 0;
        }

        pair.setPosition (history, w);
    }

    // One host sample into chunk.decimated from the sub-samples stored so far, then this frame's
    // sub-samples go into the history.
    template <int factor>
    VNT_SIMD_INLINE void decimate (Chunk& chunk, DSP::CircularBuffer& history, const ChannelPair& pair, int count) const noexcept
    {
        using DSP::Vec2;
        using DSP::Vec4;
        constexpr int length = DSP::decimatorTaps (factor);
        const int c0 = pair.c0;
        double* row0 = pair.firstRow (history);
        double* row1 = pair.secondRow (history);
        const double* kernel = downKernel;
        int w = history.position[c0];

        for (int f = 0; f < count; ++f)
        {
            const double* h0 = row0 + w + 1;
            const double* h1 = row1 + w + 1;
            Vec4 a0{}, a1{}, b0{}, b1{};
            for (int m = 0; m < length - 1; m += 8)
            {
                const Vec4 k0 = DSP::load4 (kernel + m);
                const Vec4 k1 = DSP::load4 (kernel + m + 4);
                a0 += k0 * DSP::load4 (h0 + m);
                b0 += k0 * DSP::load4 (h1 + m);
                a1 += k1 * DSP::load4 (h0 + m + 4);
                b1 += k1 * DSP::load4 (h1 + m + 4);
            }
            const double last = kernel[length - 1];
            DSP::store (&chunk.decimated[f][c0], Vec2{ sum (a0 + a1) + last * h0[length - 1], sum (b0 + b1) + last * h1[length - 1] });

            for (int i = 0; i < factor; ++i)
            {
                row0[w] = row0[w + length] = chunk.sub[f][i][c0];
                row1[w] = row1[w + length] = chunk.sub[f][i][c0 + 1];
                if (++w == length)
                    w = 0;
            }
        }

        pair.setPosition (history, w);
    }

private:
    // The four lanes added up, pairs first.
    static VNT_SIMD_INLINE double sum (DSP::Vec4 v) noexcept { return (v[0] + v[1]) + (v[2] + v[3]); }
};
} // namespace VNT::Tape

#pragma GCC diagnostic pop

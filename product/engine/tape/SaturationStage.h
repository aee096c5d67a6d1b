#pragma once

#include "TapeChunk.h"
#include "dsp/Biquad.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"

namespace VNT::Tape
{
// The tape itself, at the oversampled rate: the bias-driven saturation, then the wow and flutter
// delay line (its delays worked out by the WowStage). Both bias paths of both channels of a pair
// run in one vector: (left +, right +, left -, right -).
struct SaturationStage
{
    // erf (u) / u is read from the table for |y| up to the limit, and held beyond it.
    static constexpr double limit = 16.0;
    static constexpr double limitInverse = 0.0625;

    // The bias filter's states of both paths, channels side by side.
    struct States
    {
        alignas (16) double biasPlus[2][Layout::maxChannels];
        alignas (16) double biasMinus[2][Layout::maxChannels];
    };
    States states{};

    // The saturation table as (value, step to the next value) pairs.
    alignas (16) double erfSteps[Layout::erfTableSize][2]{};

    void setTable (const double* erfTable) noexcept
    {
        constexpr int size = Layout::erfTableSize;
        for (int k = 0; k < size; ++k)
        {
            erfSteps[k][0] = erfTable[k];
            erfSteps[k][1] = erfTable[std::min (k, size - 2) + 1] - erfTable[k];
        }
    }

    // Runs chunk.sub through the saturation and, with `wow`, the delay of chunk.wowIndex and
    // chunk.wowFraction; without, the delay is 0 and only the line's history is kept.
    template <int factor, int rowStep, bool wow>
    VNT_SIMD_INLINE void run (Chunk& chunk, DSP::CircularBuffer& line, const ChannelPair& pair, int count) noexcept
    {
        using DSP::Vec2;
        using DSP::Vec4;
        const int c0 = pair.c0;

        const Vec4 upper = DSP::splat4 (limit);
        const Vec4 lower = -upper;
        const Vec4 scale = DSP::splat4 (limitInverse);
        const Vec4 one = DSP::splat4 (1.0);
        const Vec4 lastIndex = DSP::splat4 ((double) (Layout::erfTableSize - 1));
        const Vec2 half = DSP::splat (0.5);
        const double (*steps)[2] = erfSteps;

        auto& st = states;
        Vec4 s1 = { st.biasPlus[0][c0], st.biasPlus[0][c0 + 1], st.biasMinus[0][c0], st.biasMinus[0][c0 + 1] };
        Vec4 s2 = { st.biasPlus[1][c0], st.biasPlus[1][c0 + 1], st.biasMinus[1][c0], st.biasMinus[1][c0 + 1] };

        const int length = line.length;
        double* row0 = line.data[c0];
        double* row1 = pair.second ? line.data[c0 + 1] : nullptr;
        int w = line.position[c0];

        // The bias (positive for the first two lanes) and the bias filter of frame f; once the
        // glide has come to rest they are the same for the whole chunk.
        struct Bias
        {
            Vec4 amplitude;
            DSP::Biquad<Vec4> filter;
        };
        const auto biasAt = [&chunk] (int f) VNT_SIMD_LAMBDA
        {
            const Vec2* k = chunk.controls[f * rowStep];
            const Vec2 b = k[Layout::biasAmplitude];
            return Bias{ Vec4{ b[0], b[1], -b[0], -b[1] }, DSP::biquad4 (k + Layout::biasFilter) };
        };
        Bias current = biasAt (0);

        for (int f = 0; f < count; ++f)
        {
            if constexpr (rowStep != 0)
                current = biasAt (f);
            const Vec4 bias = current.amplitude;
            const DSP::Biquad<Vec4>& filter = current.filter;

            for (int i = 0; i < factor; ++i)
            {
                double* sub = &chunk.sub[f][i][c0];
                const Vec4 u = DSP::widen (DSP::load2 (sub)) + bias;
                const Vec4 y = filter (u, s1, s2);

                // erf (u) / u from the table, linearly interpolated at |y| / 16 of its span.
                const Vec4 pos = DSP::vmin (DSP::vabs (y) * scale, one) * lastIndex;
                const DSP::Int4 index = __builtin_convertvector(pos, DSP::Int4);
                const Vec4 frac = pos - __builtin_convertvector(index, Vec4);
                // The positions go through memory: four plain loads cost less than four lane
                // extractions.
                alignas (16) int32_t at[4];
                std::memcpy (at, &index, sizeof at);
                DSP::forget (at);
                // (value, step) of lanes 0 and 2, and of lanes 1 and 3, then regrouped by kind.
                const Vec4 even = __builtin_shufflevector (DSP::load2 (steps[at[0]]), DSP::load2 (steps[at[2]]), 0, 1, 2, 3);
                const Vec4 odd = __builtin_shufflevector (DSP::load2 (steps[at[1]]), DSP::load2 (steps[at[3]]), 0, 1, 2, 3);
                const Vec4 gain = __builtin_shufflevector (even, odd, 0, 4, 2, 6) + __builtin_shufflevector (even, odd, 1, 5, 3, 7) * frac;

                const Vec4 v = DSP::vmin (DSP::vmax (u, lower), upper) * gain;
                const Vec2 out = half * (Vec2{ v[0], v[1] } + Vec2{ v[2], v[3] });

                // Store, then read between the cells `whole` and `whole + 1` sub-samples old.
                row0[w] = row0[w + length] = out[0];
                if (row1 != nullptr)
                    row1[w] = row1[w + length] = out[1];
                if constexpr (wow)
                {
                    const int p = w + length - chunk.wowIndex[f][i];
                    const double t = chunk.wowFraction[f][i];
                    sub[0] = row0[p] + (row0[p - 1] - row0[p]) * t;
                    if (row1 != nullptr)
                        sub[1] = row1[p] + (row1[p - 1] - row1[p]) * t;
                }
                else
                {
                    DSP::store (sub, out); // a delay of 0 returns the input itself
                }
                if (++w == length)
                    w = 0;
            }
        }

        st.biasPlus[0][c0] = s1[0], st.biasPlus[0][c0 + 1] = s1[1];
        st.biasMinus[0][c0] = s1[2], st.biasMinus[0][c0 + 1] = s1[3];
        st.biasPlus[1][c0] = s2[0], st.biasPlus[1][c0 + 1] = s2[1];
        st.biasMinus[1][c0] = s2[2], st.biasMinus[1][c0 + 1] = s2[3];
        pair.setPosition (line, w);
    }
};
} // namespace VNT::Tape

#pragma GCC diagnostic pop

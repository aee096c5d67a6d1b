#include "CalvoraDsp.h"

#include "dsp/Random.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

// The per-sample chain, run a chunk of frames at a time, stage after stage. Within a stage the
// two channels of a pair share one vector, so their recursive filters run side by side, and a
// stage's loop over the chunk lets the processor overlap one frame's work with the next. Every
// value is what the chain computes frame by frame; only the interpolation and decimation sums
// are added up in another order.

namespace VNT
{
using DSP::Vec2;
using DSP::Vec4;

namespace
{
    constexpr double pi = 3.141592653589793;
    constexpr double inputMeterGain = 9.440608762859233;   // +19.5 dB
    constexpr double outputMeterGain = 5.3088444423098835; // +14.5 dB
    constexpr double humAmplitude = 2.1627185237270203e-05;
    constexpr double wowFrequencies[3] = { 3.93, 2.83, 6.32 };

    template <typename Sample>
    double finiteOrZero (Sample x) noexcept
    {
        const auto v = (double) x;
        return std::isfinite (v) ? v : 0.0;
    }

    template <typename Vector>
    struct Biquad
    {
        Vector b0, b1, a1, b2, a2;

        // Transposed direct form II.
        VNT_SIMD_INLINE Vector operator() (Vector x, Vector& s1, Vector& s2) const noexcept
        {
            const Vector y = b0 * x + s1;
            s1 = b1 * x - a1 * y + s2;
            s2 = b2 * x - a2 * y;
            return y;
        }
    };

    VNT_SIMD_INLINE Biquad<Vec2> biquad2 (const Vec2* k) noexcept { return { k[0], k[1], k[2], k[3], k[4] }; }
    VNT_SIMD_INLINE Biquad<Vec2> biquad2 (const double* k) noexcept
    {
        return { DSP::splat (k[0]), DSP::splat (k[1]), DSP::splat (k[2]), DSP::splat (k[3]), DSP::splat (k[4]) };
    }
    VNT_SIMD_INLINE Vec4 widen (Vec2 v) noexcept { return Vec4{ v[0], v[1], v[0], v[1] }; }
    VNT_SIMD_INLINE Biquad<Vec4> biquad4 (const Vec2* k) noexcept
    {
        return { widen (k[0]), widen (k[1]), widen (k[2]), widen (k[3]), widen (k[4]) };
    }

    struct FirstOrder
    {
        Vec2 b0, b1, a1;

        VNT_SIMD_INLINE Vec2 operator() (Vec2 x, Vec2& s) const noexcept
        {
            const Vec2 y = b0 * x + s;
            s = b1 * x - a1 * y;
            return y;
        }
    };

    VNT_SIMD_INLINE FirstOrder firstOrder (const Vec2* k) noexcept { return { k[0], k[1], k[2] }; }
    VNT_SIMD_INLINE FirstOrder firstOrder (const double* k) noexcept
    {
        return { DSP::splat (k[0]), DSP::splat (k[1]), DSP::splat (k[2]) };
    }

    // The cubic, used only between its turning points.
    struct Shaper
    {
        Vec2 low, high, c0, c1, c2, c3;

        VNT_SIMD_INLINE Vec2 operator() (Vec2 x) const noexcept
        {
            x = DSP::vmin (DSP::vmax (x, low), high);
            const Vec2 x2 = x * x;
            return c0 + c1 * x + c2 * x2 + c3 * (x2 * x);
        }
    };

    VNT_SIMD_INLINE double sum (Vec4 v) noexcept { return (v[0] + v[1]) + (v[2] + v[3]); }
} // namespace

// The chain's stages. They are always inlined into one function per oversampling factor and
// glide state, which is compiled twice: for the baseline instruction set and for AVX2.
class TapeChain
{
public:
    template <int factor, int rowStep>
    static VNT_SIMD_INLINE void run (CalvoraDsp& dsp, int count) noexcept
    {
        const int nch = dsp.numChannels();
        if (nch <= 0)
        {
            Meters meters (dsp);
            for (int f = 0; f < count; ++f)
                meters.step (f);
            meters.save (dsp);
            return;
        }

        const int pairs = (nch + 1) / 2;
        for (int p = 0; p < pairs; ++p)
            recordSide<rowStep> (dsp, count, p);
        for (int p = 0; p < pairs; ++p)
            interpolate<factor> (dsp, count, p);

        if (modulateWow<factor, rowStep> (dsp, count))
            for (int p = 0; p < pairs; ++p)
                saturate<factor, rowStep, true> (dsp, count, p);
        else
            for (int p = 0; p < pairs; ++p)
                saturate<factor, rowStep, false> (dsp, count, p);

        for (int p = 0; p < pairs; ++p)
            decimate<factor> (dsp, count, p);

        makeHum (dsp, count);
        DSP::nrandBlock (dsp.chunk.noise, count * nch); // channel 0 first within each frame
        playbackSide<rowStep, true> (dsp, count, 0);
        for (int p = 1; p < pairs; ++p)
            playbackSide<rowStep, false> (dsp, count, p);
    }

private:
    static VNT_SIMD_INLINE Shaper shaper (const CalvoraDsp& dsp) noexcept
    {
        const double* c = dsp.shaperCoeffs;
        return { DSP::splat (dsp.shaperLow), DSP::splat (dsp.shaperHigh), DSP::splat (c[0]), DSP::splat (c[1]), DSP::splat (c[2]), DSP::splat (c[3]) };
    }

    // The delay rows of a channel pair; an odd channel count pairs its last channel with a spare
    // row whose results are never used.
    static VNT_SIMD_INLINE double* secondRow (CalvoraDsp& dsp, const DSP::CircularBuffer& buffer, int c0) noexcept
    {
        return c0 + 1 < dsp.numChannels() ? buffer.data[c0 + 1] : dsp.spareRow;
    }

    static VNT_SIMD_INLINE void setPosition (CalvoraDsp& dsp, DSP::CircularBuffer& buffer, int c0, int w) noexcept
    {
        buffer.position[c0] = w;
        if (c0 + 1 < dsp.numChannels())
            buffer.position[c0 + 1] = w;
    }

    // Record gain, shaper, DC blocker, emphasis and the tape equaliser.
    template <int rowStep>
    static VNT_SIMD_INLINE void recordSide (CalvoraDsp& dsp, int count, int pair) noexcept
    {
        const int c0 = 2 * pair;
        auto& st = dsp.states;
        auto& chunk = dsp.chunk;

        const Shaper shape = shaper (dsp);
        const FirstOrder blockDc = firstOrder (dsp.dcBlocker);
        const Biquad<Vec2> emphasise = biquad2 (dsp.emphasis);
        const Vec2 meterGain = DSP::splat (inputMeterGain);

        Vec2 dc = DSP::load2 (st.recordDc + c0);
        Vec2 e1 = DSP::load2 (st.emphasis[0] + c0), e2 = DSP::load2 (st.emphasis[1] + c0);
        Vec2 q1[5], q2[5];
        for (int i = 0; i < 5; ++i)
        {
            q1[i] = DSP::load2 (st.equaliser[i][0] + c0);
            q2[i] = DSP::load2 (st.equaliser[i][1] + c0);
        }
        Vec2 lp = DSP::load2 (st.equaliserLowPass + c0);

        for (int f = 0; f < count; ++f)
        {
            const Vec2* k = chunk.controls[f * rowStep];
            Vec2 x = DSP::load2 (&chunk.input[f][c0]) * k[CalvoraDsp::recordGain];
            x = blockDc (shape (x), dc);
            DSP::store (&chunk.meterInput[f][c0], x * meterGain);

            x = emphasise (x, e1, e2);
            x = biquad2 (k + CalvoraDsp::eqHighPass) (x, q1[0], q2[0]);
            x = biquad2 (k + CalvoraDsp::eqPeak1) (x, q1[1], q2[1]);
            x = biquad2 (k + CalvoraDsp::eqPeak2) (x, q1[2], q2[2]);
            x = biquad2 (k + CalvoraDsp::eqPeak3) (x, q1[3], q2[3]);
            x = biquad2 (k + CalvoraDsp::eqHighShelf) (x, q1[4], q2[4]);
            x = firstOrder (k + CalvoraDsp::eqLowPass) (x, lp);
            DSP::store (&chunk.record[f][c0], x);
        }

        DSP::store (st.recordDc + c0, dc);
        DSP::store (st.emphasis[0] + c0, e1);
        DSP::store (st.emphasis[1] + c0, e2);
        for (int i = 0; i < 5; ++i)
        {
            DSP::store (st.equaliser[i][0] + c0, q1[i]);
            DSP::store (st.equaliser[i][1] + c0, q2[i]);
        }
        DSP::store (st.equaliserLowPass + c0, lp);
    }

    // Polyphase interpolation: each host sample becomes `factor` sub-samples.
    template <int factor>
    static VNT_SIMD_INLINE void interpolate (CalvoraDsp& dsp, int count, int pair) noexcept
    {
        constexpr int taps = CalvoraDsp::upTaps;
        const int c0 = 2 * pair;
        auto& chunk = dsp.chunk;
        auto& history = *dsp.upHistory;
        double* row0 = history.data[c0];
        double* row1 = secondRow (dsp, history, c0);
        int w = history.position[c0];

        for (int f = 0; f < count; ++f)
        {
            row0[w] = row0[w + taps] = chunk.record[f][c0];
            row1[w] = row1[w + taps] = chunk.record[f][c0 + 1];
            const double* h0 = row0 + w + 1; // oldest first, the newest at h[taps - 1]
            const double* h1 = row1 + w + 1;
            auto& sub = chunk.sub[f];

            // Each phase sums its first 32 taps four at a time, for both channels.
            Vec4 sums[factor][2]{};
            for (int m = 0; m < taps - 1; m += 4)
            {
                const Vec4 x0 = DSP::load4 (h0 + m);
                const Vec4 x1 = DSP::load4 (h1 + m);
                for (int i = 0; i < factor; ++i)
                {
                    const Vec4 k = DSP::load4 (dsp.upKernel[i] + m);
                    sums[i][0] += k * x0;
                    sums[i][1] += k * x1;
                }
            }

            // The four partial sums of each phase added up (pairs first), the newest sample's
            // taps added to that, and the phases of both channels stored side by side.
            const double newest0 = h0[taps - 1], newest1 = h1[taps - 1];
            if constexpr (factor == 4)
            {
                const auto total = [&sums] (int c)
                {
                    const Vec4 t01 = __builtin_shufflevector (sums[0][c], sums[1][c], 0, 4, 2, 6) + __builtin_shufflevector (sums[0][c], sums[1][c], 1, 5, 3, 7);
                    const Vec4 t23 = __builtin_shufflevector (sums[2][c], sums[3][c], 0, 4, 2, 6) + __builtin_shufflevector (sums[2][c], sums[3][c], 1, 5, 3, 7);
                    return __builtin_shufflevector (t01, t23, 0, 1, 4, 5) + __builtin_shufflevector (t01, t23, 2, 3, 6, 7);
                };
                const Vec4 last = DSP::load4 (dsp.upNewest);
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
                    DSP::store (sub[i] + c0, Vec2{ sum (sums[i][0]) + dsp.upNewest[i] * newest0, sum (sums[i][1]) + dsp.upNewest[i] * newest1 });
            }

            if (++w == taps)
                w = 0;
        }

        setPosition (dsp, history, c0, w);
    }

    // The three wow oscillators are the same on every channel, so each sub-sample's delay is
    // worked out once. With no wow depth the delay is exactly 0 whatever the sines say, so they
    // are not evaluated (the oscillators still step on). Returns whether any delay of the chunk
    // may be other than 0.
    template <int factor, int rowStep>
    static VNT_SIMD_INLINE bool modulateWow (CalvoraDsp& dsp, int count) noexcept
    {
        auto& chunk = dsp.chunk;
        auto& lfo = dsp.wowLfo;

        bool still = true;
        for (int f = 0; f < count; ++f)
            still = still && chunk.controls[f * rowStep][CalvoraDsp::wowDepth][0] == 0.0;
        if (still)
        {
            stepWow<factor, rowStep> (dsp, count);
            return false;
        }

        // The phases of all sub-samples first, then their sines in a row (the calls overlap
        // best without other work between them), then the delays.
        auto& sines = chunk.wowSine;
        double t[3] = { lfo[0].accumulator, lfo[1].accumulator, lfo[2].accumulator };
        for (int f = 0; f < count; ++f)
        {
            setWowRates (dsp, chunk.controls[f * rowStep][CalvoraDsp::speed][0]);
            for (int o = 0; o < 3; ++o)
            {
                const auto& osc = lfo[o];
                for (int i = 0; i < factor; ++i)
                {
                    sines[o][f * factor + i] = 2.0 * pi * osc.frequency * t[o] + osc.startPhase;
                    t[o] = step (t[o], osc.increment, osc.period);
                }
            }
        }
        for (int o = 0; o < 3; ++o)
            lfo[o].accumulator = t[o];

        for (int f = 0; f < count; ++f)
            if (chunk.controls[f * rowStep][CalvoraDsp::wowDepth][0] != 0.0)
                for (int s = f * factor; s < (f + 1) * factor; ++s)
                    for (int o = 0; o < 3; ++o)
                        sines[o][s] = std::sin (sines[o][s]);

        for (int f = 0; f < count; ++f)
        {
            const double depth = chunk.controls[f * rowStep][CalvoraDsp::wowDepth][0];
            for (int i = 0; i < factor; ++i)
            {
                const int s = f * factor + i;
                double d = 0.0;
                if (depth != 0.0)
                    d = ((0.5 * sines[0][s] + 0.5) + (0.5 * sines[1][s] + 0.5) + (0.5 * sines[2][s] + 0.5)) * depth;
                const int whole = std::min ((int) d, dsp.wowDelayLength); // the bound only guards the row
                chunk.wowIndex[f][i] = whole;
                chunk.wowFraction[f][i] = d - (double) whole;
            }
        }
        return true;
    }

    // The wow rates follow the tape speed: half of them at 7.5 ips.
    static VNT_SIMD_INLINE void setWowRates (CalvoraDsp& dsp, double speed) noexcept
    {
        const double sf = speed <= 0.5 ? 0.5 : 1.0;
        if (sf == dsp.speedFactor)
            return;
        dsp.speedFactor = sf;
        for (int o = 0; o < 3; ++o)
        {
            dsp.wowLfo[o].frequency = wowFrequencies[o] * sf;
            dsp.wowLfo[o].period = 1.0 / dsp.wowLfo[o].frequency;
        }
    }

    // Only the oscillators' steps, their accumulators held in registers for the whole chunk.
    template <int factor, int rowStep>
    static VNT_SIMD_INLINE void stepWow (CalvoraDsp& dsp, int count) noexcept
    {
        auto& lfo = dsp.wowLfo;
        const double i0 = lfo[0].increment, i1 = lfo[1].increment, i2 = lfo[2].increment;
        double t0 = lfo[0].accumulator, t1 = lfo[1].accumulator, t2 = lfo[2].accumulator;

        for (int f = 0; f < count; ++f)
        {
            setWowRates (dsp, dsp.chunk.controls[f * rowStep][CalvoraDsp::speed][0]);
            const double p0 = lfo[0].period, p1 = lfo[1].period, p2 = lfo[2].period;
            for (int i = 0; i < factor; ++i)
            {
                t0 = step (t0, i0, p0);
                t1 = step (t1, i1, p1);
                t2 = step (t2, i2, p2);
            }
        }

        lfo[0].accumulator = t0, lfo[1].accumulator = t1, lfo[2].accumulator = t2;
    }

    static VNT_SIMD_INLINE double step (double t, double increment, double period) noexcept
    {
        t += increment;
        if (__builtin_expect (t >= period, 0)) // a branch keeps the wrap off the chain of adds
            t -= period;
        return t;
    }

    // Bias-driven saturation and the wow and flutter delay, at the oversampled rate. Both bias
    // paths of both channels run in one vector: (left +, right +, left -, right -).
    template <int factor, int rowStep, bool wow>
    static VNT_SIMD_INLINE void saturate (CalvoraDsp& dsp, int count, int pair) noexcept
    {
        const int c0 = 2 * pair;
        auto& st = dsp.states;
        auto& chunk = dsp.chunk;

        const Vec4 limit = DSP::splat4 (dsp.saturationLimit);
        const Vec4 negativeLimit = -limit;
        const Vec4 scale = DSP::splat4 (dsp.saturationLimitInverse);
        const Vec4 one = DSP::splat4 (1.0);
        const Vec4 lastIndex = DSP::splat4 ((double) (CalvoraDsp::erfTableSize - 1));
        const Vec2 half = DSP::splat (0.5);
        const double (*steps)[2] = dsp.erfSteps;

        Vec4 s1 = { st.biasPlus[0][c0], st.biasPlus[0][c0 + 1], st.biasMinus[0][c0], st.biasMinus[0][c0 + 1] };
        Vec4 s2 = { st.biasPlus[1][c0], st.biasPlus[1][c0 + 1], st.biasMinus[1][c0], st.biasMinus[1][c0 + 1] };

        auto& line = *dsp.wowDelay;
        const int length = line.length;
        double* row0 = line.data[c0];
        double* row1 = c0 + 1 < dsp.numChannels() ? line.data[c0 + 1] : nullptr;
        int w = line.position[c0];

        // The bias (positive for the first two lanes) and the bias filter of frame f; once the
        // glide has come to rest they are the same for the whole chunk.
        struct Bias
        {
            Vec4 amplitude;
            Biquad<Vec4> filter;
        };
        const auto biasAt = [&chunk] (int f)
        {
            const Vec2* k = chunk.controls[f * rowStep];
            const Vec2 b = k[CalvoraDsp::biasAmplitude];
            return Bias{ Vec4{ b[0], b[1], -b[0], -b[1] }, biquad4 (k + CalvoraDsp::biasFilter) };
        };
        Bias current = biasAt (0);

        for (int f = 0; f < count; ++f)
        {
            if constexpr (rowStep != 0)
                current = biasAt (f);
            const Vec4 bias = current.amplitude;
            const Biquad<Vec4>& filter = current.filter;

            for (int i = 0; i < factor; ++i)
            {
                double* sub = &chunk.sub[f][i][c0];
                const Vec4 u = widen (DSP::load2 (sub)) + bias;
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

                const Vec4 v = DSP::vmin (DSP::vmax (u, negativeLimit), limit) * gain;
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
        setPosition (dsp, line, c0, w);
    }

    // Decimation: one host sample from the sub-samples stored so far, then this frame's
    // sub-samples go into the history.
    template <int factor>
    static VNT_SIMD_INLINE void decimate (CalvoraDsp& dsp, int count, int pair) noexcept
    {
        constexpr int length = 32 * factor + 1;
        const int c0 = 2 * pair;
        auto& chunk = dsp.chunk;
        auto& history = *dsp.downHistory;
        double* row0 = history.data[c0];
        double* row1 = secondRow (dsp, history, c0);
        const double* kernel = dsp.downKernel;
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

        setPosition (dsp, history, c0, w);
    }

    // The mains hum, the same on every channel: phases first, then their sines in a row.
    static VNT_SIMD_INLINE void makeHum (CalvoraDsp& dsp, int count) noexcept
    {
        auto& hum = dsp.humOscillator;
        double* out = dsp.chunk.hum;
        double t = hum.accumulator;
        for (int f = 0; f < count; ++f)
        {
            out[f] = 2.0 * pi * hum.frequency * t + hum.startPhase;
            t = step (t, hum.increment, hum.period);
        }
        hum.accumulator = t;

        for (int f = 0; f < count; ++f)
            out[f] = humAmplitude * std::sin (out[f]);
    }

    // De-emphasis, playback gain, shaper, DC blocker, noise and hum, then the power crossfade
    // against the dry signal. The first pair also moves the meter needles, whose filter then
    // runs alongside the chain's.
    template <int rowStep, bool needles>
    static VNT_SIMD_INLINE void playbackSide (CalvoraDsp& dsp, int count, int pair) noexcept
    {
        const int nch = dsp.numChannels();
        const int c0 = 2 * pair;
        const bool second = c0 + 1 < nch;
        auto& st = dsp.states;
        auto& chunk = dsp.chunk;

        const Shaper shape = shaper (dsp);
        const FirstOrder blockDc = firstOrder (dsp.dcBlocker);
        const Biquad<Vec2> deemphasise = biquad2 (dsp.deemphasis);
        const FirstOrder colourNoise = firstOrder (dsp.noiseFilter);
        const Vec2 meterGain = DSP::splat (outputMeterGain);

        Vec2 e1 = DSP::load2 (st.deemphasis[0] + c0), e2 = DSP::load2 (st.deemphasis[1] + c0);
        Vec2 dc = DSP::load2 (st.playbackDc + c0);
        Vec2 ns = DSP::load2 (st.noise + c0);
        Meters meters (dsp);

        for (int f = 0; f < count; ++f)
        {
            const Vec2* k = chunk.controls[f * rowStep];
            Vec2 s = deemphasise (DSP::load2 (&chunk.decimated[f][c0]), e1, e2);
            s = s / k[CalvoraDsp::playbackGain];
            s = blockDc (shape (s), dc);

            const double* r = chunk.noise + f * nch + c0;
            const Vec2 noise = colourNoise (Vec2{ r[0], second ? r[1] : 0.0 }, ns);
            const Vec2 wet = s + (noise + DSP::splat (chunk.hum[f])) * k[CalvoraDsp::noiseOn];
            DSP::store (&chunk.meterOutput[f][c0], wet * meterGain);

            const Vec2 dry = DSP::load2 (&chunk.dry[f][c0]);
            DSP::store (&chunk.output[f][c0], dry + (wet - dry) * k[CalvoraDsp::power]);

            if constexpr (needles)
                meters.step (f);
        }

        DSP::store (st.deemphasis[0] + c0, e1);
        DSP::store (st.deemphasis[1] + c0, e2);
        DSP::store (st.playbackDc + c0, dc);
        DSP::store (st.noise + c0, ns);
        if constexpr (needles)
            meters.save (dsp);
    }

    // The needles: the input or output level of channels 0 and 1 through the 2 Hz low-pass in
    // direct form I, left and right side by side. Channels that are not processed read 0.
    struct Meters
    {
        explicit Meters (const CalvoraDsp& dsp)
            : filter (biquad2 (dsp.meterFilter))
            , left (dsp.meterModeLeft == 0 ? dsp.chunk.meterInput : dsp.chunk.meterOutput)
            , right (dsp.meterModeRight == 0 ? dsp.chunk.meterInput : dsp.chunk.meterOutput)
            , channels (dsp.numChannels())
            , x1 (DSP::load2 (dsp.meterHistory[0]))
            , x2 (DSP::load2 (dsp.meterHistory[1]))
            , y1 (DSP::load2 (dsp.meterHistory[2]))
            , y2 (DSP::load2 (dsp.meterHistory[3]))
            , y (DSP::load2 (dsp.meterLevel))
        {
        }

        VNT_SIMD_INLINE void step (int f) noexcept
        {
            const Vec2 x = DSP::vabs (Vec2{ channels > 0 ? left[f][0] : 0.0, channels > 1 ? right[f][1] : 0.0 });
            y = filter.b0 * x + filter.b1 * x1 + filter.b2 * x2 - filter.a1 * y1 - filter.a2 * y2;
            x2 = x1;
            x1 = x;
            y2 = y1;
            y1 = DSP::vmin (DSP::vmax (y, Vec2{}), DSP::splat (1.0));
        }

        void save (CalvoraDsp& dsp) const noexcept
        {
            DSP::store (dsp.meterHistory[0], x1);
            DSP::store (dsp.meterHistory[1], x2);
            DSP::store (dsp.meterHistory[2], y1);
            DSP::store (dsp.meterHistory[3], y2);
            DSP::store (dsp.meterLevel, y);
        }

        Biquad<Vec2> filter;
        const double (&left)[CalvoraDsp::chunkSize][CalvoraDsp::maxChannels];
        const double (&right)[CalvoraDsp::chunkSize][CalvoraDsp::maxChannels];
        int channels;
        Vec2 x1, x2, y1, y2, y;
    };
};

namespace
{
    template <int factor, int rowStep>
    void runBaseline (CalvoraDsp& dsp, int count) noexcept
    {
        TapeChain::run<factor, rowStep> (dsp, count);
    }

    template <int factor, int rowStep>
    VNT_WIDE_TARGET void runWide (CalvoraDsp& dsp, int count) noexcept
    {
        TapeChain::run<factor, rowStep> (dsp, count);
    }

    template <int factor>
    void runChain (CalvoraDsp& dsp, int count, bool steady, bool wide) noexcept
    {
        // Frame f reads row f * rowStep of the smoothed controls: row 0 throughout once the
        // glide has come to rest.
        if (wide)
            steady ? runWide<factor, 0> (dsp, count) : runWide<factor, 1> (dsp, count);
        else
            steady ? runBaseline<factor, 0> (dsp, count) : runBaseline<factor, 1> (dsp, count);
    }
} // namespace

// Channel pairs side by side: a non-finite sample enters as 0, and the dry delay hands back
// what it was given 32 samples earlier. The spare lane of an odd channel count reads the last
// channel again; nothing it computes is used.
template <typename Sample>
void CalvoraDsp::readInput (int count, const Sample* const* inputs, int offset) noexcept
{
    const int nch = numChannels();
    const int length = dryDelay->length;
    const Vec2 infinity = DSP::splat (std::numeric_limits<double>::infinity());

    for (int c0 = 0; c0 < nch; c0 += 2)
    {
        const bool second = c0 + 1 < nch;
        const Sample* in0 = inputs[c0] + offset;
        const Sample* in1 = second ? inputs[c0 + 1] + offset : in0;
        double* row0 = dryDelay->data[c0];
        double* row1 = second ? dryDelay->data[c0 + 1] : spareRow;
        int w = dryDelay->position[c0];

        for (int f = 0; f < count; ++f)
        {
            Vec2 x = { (double) in0[f], (double) in1[f] };
            x = DSP::vabs (x) < infinity ? x : Vec2{}; // NaN fails the comparison too
            DSP::store (&chunk.input[f][c0], x);
            DSP::store (&chunk.dry[f][c0], Vec2{ row0[w], row1[w] });
            row0[w] = row0[w + length] = x[0];
            row1[w] = row1[w + length] = x[1];
            if (++w == length)
                w = 0;
        }

        dryDelay->position[c0] = w;
        if (second)
            dryDelay->position[c0 + 1] = w;
    }
}

template <typename Sample>
void CalvoraDsp::writeOutput (int count, Sample* const* outputs, int offset) noexcept
{
    const int nch = numChannels();
    for (int c = 0; c < nch; ++c)
    {
        Sample* out = outputs[c] + offset;
        for (int f = 0; f < count; ++f)
            out[f] = (Sample) chunk.output[f][c];
    }
}

// Glides the controls once per frame. Once a glide step leaves every value exactly where it is,
// every later step would too, so the chunk reads a single row of values.
bool CalvoraDsp::smoothControls (int count) noexcept
{
    const Vec2 coeff = DSP::splat (smoothingCoeff);

    bool steady = true;
    for (int k = 0; k < numControls && steady; k += 2)
    {
        const Vec2 v = DSP::load2 (controlValues + k);
        const Vec2 next = v + (DSP::load2 (controlTargets + k) - v) * coeff;
        steady = std::memcmp (&next, &v, sizeof v) == 0;
    }

    if (steady)
    {
        for (int k = 0; k < numControls; ++k)
            chunk.controls[0][k] = DSP::splat (controlValues[k]);
        return true;
    }

    for (int f = 0; f < count; ++f)
    {
        for (int k = 0; k < numControls; k += 2)
        {
            Vec2 v = DSP::load2 (controlValues + k);
            v += (DSP::load2 (controlTargets + k) - v) * coeff;
            DSP::store (controlValues + k, v);
            chunk.controls[f][k] = DSP::splat (v[0]);
            chunk.controls[f][k + 1] = DSP::splat (v[1]);
        }
    }
    return false;
}

template <typename Sample>
void CalvoraDsp::process (int numFrames, const Sample* const* inputs, Sample* const* outputs) noexcept
{
    if (numFrames < 1)
        return;

    // The host's arrays may be the same (in place): each chunk is read completely before any of
    // it is written.
    const int nch = numChannels();
    const Sample* in[maxChannels]{};
    Sample* out[maxChannels]{};
    std::copy (inputs, inputs + nch, in);
    std::copy (outputs, outputs + nch, out);

    for (int offset = 0; offset < numFrames; offset += chunkSize)
    {
        const int count = std::min (chunkSize, numFrames - offset);
        readInput (count, in, offset);

        const bool steady = smoothControls (count);
        switch (oversampling)
        {
            case 4:
                runChain<4> (*this, count, steady, wideVectors);
                break;
            case 2:
                runChain<2> (*this, count, steady, wideVectors);
                break;
            default:
                runChain<1> (*this, count, steady, wideVectors);
                break;
        }

        writeOutput (count, out, offset);
    }
}

// The bypass runs the dry delay alone, so its timing matches the processed path exactly.
template <typename Sample>
void CalvoraDsp::processBypassed (int numFrames, const Sample* const* inputs, Sample* const* outputs) noexcept
{
    const int nch = numChannels();
    for (int c = 0; c < nch; ++c)
        for (int i = 0; i < numFrames; ++i)
            outputs[c][i] = (Sample) dryDelay->delay (c, finiteOrZero (inputs[c][i]));
}

void CalvoraDsp::processFloat (int numFrames, const float* const* inputs, float* const* outputs)
{
    process (numFrames, inputs, outputs);
}

void CalvoraDsp::processDouble (int numFrames, const double* const* inputs, double* const* outputs)
{
    process (numFrames, inputs, outputs);
}

void CalvoraDsp::processBypassedFloat (int numFrames, const float* const* inputs, float* const* outputs)
{
    processBypassed (numFrames, inputs, outputs);
}

void CalvoraDsp::processBypassedDouble (int numFrames, const double* const* inputs, double* const* outputs)
{
    processBypassed (numFrames, inputs, outputs);
}
} // namespace VNT

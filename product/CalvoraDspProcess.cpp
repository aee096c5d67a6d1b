#include "CalvoraDsp.h"

#include "dsp/Random.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// The per-sample chain, run a chunk of frames at a time, stage after stage. Within a stage the
// channels of a pair share one vector, so the recursive filters of both run side by side, and
// a stage's loop over the chunk lets the processor overlap one frame's work with the next.
// Every value is what the chain computes frame by frame; only the summation order of the
// interpolation and decimation sums differs.

namespace VNT
{
using DSP::Vec2;

namespace
{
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

    struct Biquad
    {
        Vec2 b0, b1, a1, b2, a2;

        explicit Biquad (const Vec2* k)
            : b0 (k[0])
            , b1 (k[1])
            , a1 (k[2])
            , b2 (k[3])
            , a2 (k[4])
        {
        }
        explicit Biquad (const double* k)
            : b0 (DSP::splat (k[0]))
            , b1 (DSP::splat (k[1]))
            , a1 (DSP::splat (k[2]))
            , b2 (DSP::splat (k[3]))
            , a2 (DSP::splat (k[4]))
        {
        }

        // Transposed direct form II.
        Vec2 operator() (Vec2 x, Vec2& s1, Vec2& s2) const noexcept
        {
            const Vec2 y = b0 * x + s1;
            s1 = b1 * x - a1 * y + s2;
            s2 = b2 * x - a2 * y;
            return y;
        }
    };

    struct FirstOrder
    {
        Vec2 b0, b1, a1;

        explicit FirstOrder (const Vec2* k)
            : b0 (k[0])
            , b1 (k[1])
            , a1 (k[2])
        {
        }
        explicit FirstOrder (const double* k)
            : b0 (DSP::splat (k[0]))
            , b1 (DSP::splat (k[1]))
            , a1 (DSP::splat (k[2]))
        {
        }

        Vec2 operator() (Vec2 x, Vec2& s) const noexcept
        {
            const Vec2 y = b0 * x + s;
            s = b1 * x - a1 * y;
            return y;
        }
    };

    // The cubic, used only between its turning points.
    struct Shaper
    {
        Vec2 low, high, c0, c1, c2, c3;

        Shaper (const double* c, double lowLimit, double highLimit)
            : low (DSP::splat (lowLimit))
            , high (DSP::splat (highLimit))
            , c0 (DSP::splat (c[0]))
            , c1 (DSP::splat (c[1]))
            , c2 (DSP::splat (c[2]))
            , c3 (DSP::splat (c[3]))
        {
        }

        Vec2 operator() (Vec2 x) const noexcept
        {
            x = DSP::min2 (DSP::max2 (x, low), high);
            const Vec2 x2 = x * x;
            return c0 + c1 * x + c2 * x2 + c3 * (x2 * x);
        }
    };

    Vec2 loadPair (const double* p, bool second) noexcept { return Vec2{ p[0], second ? p[1] : 0.0 }; }

    // Sum of a[m] * b[m] for m < 8 * blocks + 1, in four interleaved vector sums.
    inline double dot8n1 (const double* a, const double* b, int blocks) noexcept
    {
        Vec2 s0{}, s1{}, s2{}, s3{};
        for (int i = 0; i < blocks; ++i, a += 8, b += 8)
        {
            s0 += DSP::load2 (a) * DSP::load2 (b);
            s1 += DSP::load2 (a + 2) * DSP::load2 (b + 2);
            s2 += DSP::load2 (a + 4) * DSP::load2 (b + 4);
            s3 += DSP::load2 (a + 6) * DSP::load2 (b + 6);
        }
        const Vec2 s = (s0 + s1) + (s2 + s3);
        return (s[0] + s[1]) + a[0] * b[0];
    }
} // namespace

template <typename Sample>
void CalvoraDsp::readInput (int count, const Sample* const* inputs, int offset) noexcept
{
    const int nch = numChannels();
    const int length = dryDelay->length;
    for (int c = 0; c < nch; ++c)
    {
        const Sample* in = inputs[c] + offset;
        double* row = dryDelay->data[c];
        int w = dryDelay->position[c];
        for (int f = 0; f < count; ++f)
        {
            const double x = finiteOrZero (in[f]);
            chunk.input[f][c] = x;
            chunk.dry[f][c] = row[w + length];
            row[w] = row[w + length] = x;
            if (++w == length)
                w = 0;
        }
        dryDelay->position[c] = w;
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

// Glides the controls once per frame. Once a glide step leaves every value exactly where it
// is, every later step would too, so the chunk reads a single row of values.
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
            DSP::store2 (controlValues + k, v);
            chunk.controls[f][k] = DSP::splat (v[0]);
            chunk.controls[f][k + 1] = DSP::splat (v[1]);
        }
    }
    return false;
}

template <int factor, int rowStep>
void CalvoraDsp::runChain (int count) noexcept
{
    const int nch = numChannels();
    if (nch > 0)
    {
        const int pairs = (nch + 1) / 2;
        for (int p = 0; p < pairs; ++p)
            recordSide<rowStep> (count, p);
        for (int c = 0; c < nch; ++c)
            interpolate<factor> (count, c);

        modulateWow<factor, rowStep> (count);
        for (int p = 0; p < pairs; ++p)
            saturate<factor, rowStep> (count, p);
        for (int c = 0; c < nch; ++c)
            decimate<factor> (count, c);

        makeHum (count);
        DSP::nrandBlock (chunk.noise, count * nch); // channel 0 first within each frame
        for (int p = 0; p < pairs; ++p)
            playbackSide<rowStep> (count, p);
    }
}

// Record gain, shaper, DC blocker, emphasis and the tape equaliser.
template <int rowStep>
void CalvoraDsp::recordSide (int count, int pair) noexcept
{
    const int c0 = 2 * pair;
    auto& st = states;

    const Shaper shape (shaperCoeffs, shaperLow, shaperHigh);
    const FirstOrder blockDc (dcBlocker);
    const Biquad emphasise (emphasis);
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
        Vec2 x = DSP::load2 (&chunk.input[f][c0]) * k[recordGain];
        x = blockDc (shape (x), dc);
        DSP::store2 (&chunk.meterInput[f][c0], x * meterGain);

        x = emphasise (x, e1, e2);
        x = Biquad (k + eqHighPass) (x, q1[0], q2[0]);
        x = Biquad (k + eqPeak1) (x, q1[1], q2[1]);
        x = Biquad (k + eqPeak2) (x, q1[2], q2[2]);
        x = Biquad (k + eqPeak3) (x, q1[3], q2[3]);
        x = Biquad (k + eqHighShelf) (x, q1[4], q2[4]);
        x = FirstOrder (k + eqLowPass) (x, lp);
        DSP::store2 (&chunk.record[f][c0], x);
    }

    DSP::store2 (st.recordDc + c0, dc);
    DSP::store2 (st.emphasis[0] + c0, e1);
    DSP::store2 (st.emphasis[1] + c0, e2);
    for (int i = 0; i < 5; ++i)
    {
        DSP::store2 (st.equaliser[i][0] + c0, q1[i]);
        DSP::store2 (st.equaliser[i][1] + c0, q2[i]);
    }
    DSP::store2 (st.equaliserLowPass + c0, lp);
}

// Polyphase interpolation: each host sample becomes `factor` sub-samples.
template <int factor>
void CalvoraDsp::interpolate (int count, int channel) noexcept
{
    double* row = upHistory->data[channel];
    int w = upHistory->position[channel];

    for (int f = 0; f < count; ++f)
    {
        row[w] = row[w + upTaps] = chunk.record[f][channel];
        const double* h = row + w + 1; // oldest first, the newest at h[32]
        auto& sub = chunk.sub[f];

        if constexpr (factor == 1)
        {
            sub[0][channel] = dot8n1 (upKernelSingle, h, 4);
        }
        else
        {
            // Two phases per vector, even and odd taps summed apart.
            constexpr int vectors = factor / 2;
            Vec2 even[vectors]{}, odd[vectors]{};
            for (int m = 0; m < upTaps - 1; m += 2)
            {
                const Vec2 x0 = DSP::splat (h[m]);
                const Vec2 x1 = DSP::splat (h[m + 1]);
                for (int v = 0; v < vectors; ++v)
                {
                    even[v] += upKernel[m][v] * x0;
                    odd[v] += upKernel[m + 1][v] * x1;
                }
            }
            const Vec2 last = DSP::splat (h[upTaps - 1]);
            for (int v = 0; v < vectors; ++v)
            {
                const Vec2 s = even[v] + odd[v] + upKernel[upTaps - 1][v] * last;
                sub[2 * v][channel] = s[0];
                sub[2 * v + 1][channel] = s[1];
            }
        }

        if (++w == upTaps)
            w = 0;
    }

    upHistory->position[channel] = w;
}

// The three wow oscillators are the same on every channel, so the delay of each sub-sample is
// computed once. With no wow depth the delay is exactly 0 whatever the sines say, so they are
// not evaluated; the oscillators still step on.
template <int factor, int rowStep>
void CalvoraDsp::modulateWow (int count) noexcept
{
    const int maxIndex = wowDelayLength;

    for (int f = 0; f < count; ++f)
    {
        const Vec2* k = chunk.controls[f * rowStep];
        const double sf = k[speed][0] <= 0.5 ? 0.5 : 1.0;
        if (sf != speedFactor)
        {
            speedFactor = sf;
            for (int o = 0; o < 3; ++o)
            {
                wowLfo[o].frequency = wowFrequencies[o] * sf;
                wowLfo[o].period = 1.0 / wowLfo[o].frequency;
            }
        }

        const double depth = k[wowDepth][0];
        for (int i = 0; i < factor; ++i)
        {
            const double t0 = wowLfo[0].advance();
            const double t1 = wowLfo[1].advance();
            const double t2 = wowLfo[2].advance();

            double d = 0.0;
            if (depth != 0.0)
                d = ((0.5 * wowLfo[0].sineAt (t0) + 0.5) + (0.5 * wowLfo[1].sineAt (t1) + 0.5) + (0.5 * wowLfo[2].sineAt (t2) + 0.5)) * depth;

            const int whole = std::min ((int) d, maxIndex); // the bound only guards the row
            chunk.wowIndex[f][i] = whole;
            chunk.wowFraction[f][i] = d - (double) whole;
        }
    }
}

// Bias-driven saturation and the wow and flutter delay, at the oversampled rate.
template <int factor, int rowStep>
void CalvoraDsp::saturate (int count, int pair) noexcept
{
    const int c0 = 2 * pair;
    const bool second = c0 + 1 < numChannels();
    auto& st = states;

    const Vec2 limit = DSP::splat (saturationLimit);
    const Vec2 negativeLimit = DSP::splat (-saturationLimit);
    const Vec2 scale = DSP::splat (saturationLimitInverse);
    const Vec2 one = DSP::splat (1.0);
    const Vec2 lastIndex = DSP::splat ((double) (erfTableSize - 1));
    const Vec2 half = DSP::splat (0.5);

    // erf (u) / u from the table, linearly interpolated; y sets the position, |y| = 16 and
    // beyond reads the last entry.
    const auto gain = [&] (Vec2 y) noexcept
    {
        const Vec2 pos = DSP::min2 (DSP::abs2 (y) * scale, one) * lastIndex;
        const int k0 = (int) pos[0];
        const int k1 = (int) pos[1];
        const Vec2 frac = pos - Vec2{ (double) k0, (double) k1 };
        const Vec2 p0 = DSP::load2 (erfSteps[k0]);
        const Vec2 p1 = DSP::load2 (erfSteps[k1]);
        return Vec2{ p0[0], p1[0] } + Vec2{ p0[1], p1[1] } * frac;
    };

    Vec2 plus1 = DSP::load2 (st.biasPlus[0] + c0), plus2 = DSP::load2 (st.biasPlus[1] + c0);
    Vec2 minus1 = DSP::load2 (st.biasMinus[0] + c0), minus2 = DSP::load2 (st.biasMinus[1] + c0);

    const int length = wowDelay->length;
    double* row0 = wowDelay->data[c0];
    double* row1 = second ? wowDelay->data[c0 + 1] : nullptr;
    int w = wowDelay->position[c0];

    for (int f = 0; f < count; ++f)
    {
        const Vec2* k = chunk.controls[f * rowStep];
        const Vec2 bias = k[biasAmplitude];
        const Biquad filter (k + biasFilter);

        for (int i = 0; i < factor; ++i)
        {
            double* sub = &chunk.sub[f][i][c0];
            const Vec2 x = DSP::load2 (sub);
            const Vec2 up = x + bias;
            const Vec2 down = x - bias;
            const Vec2 gainUp = gain (filter (up, plus1, plus2));
            const Vec2 gainDown = gain (filter (down, minus1, minus2));
            const Vec2 vUp = DSP::min2 (DSP::max2 (up, negativeLimit), limit) * gainUp;
            const Vec2 vDown = DSP::min2 (DSP::max2 (down, negativeLimit), limit) * gainDown;
            const Vec2 v = half * (vUp + vDown);

            // Write, then read between the cells `whole` and `whole + 1` sub-samples old.
            const int p = w + length - chunk.wowIndex[f][i];
            const double frac = chunk.wowFraction[f][i];
            row0[w] = row0[w + length] = v[0];
            sub[0] = row0[p] + (row0[p - 1] - row0[p]) * frac;
            if (second)
            {
                row1[w] = row1[w + length] = v[1];
                sub[1] = row1[p] + (row1[p - 1] - row1[p]) * frac;
            }
            if (++w == length)
                w = 0;
        }
    }

    DSP::store2 (st.biasPlus[0] + c0, plus1);
    DSP::store2 (st.biasPlus[1] + c0, plus2);
    DSP::store2 (st.biasMinus[0] + c0, minus1);
    DSP::store2 (st.biasMinus[1] + c0, minus2);
    wowDelay->position[c0] = w;
    if (second)
        wowDelay->position[c0 + 1] = w;
}

// Decimation: one host sample from the sub-samples stored so far, then this frame's
// sub-samples go into the history.
template <int factor>
void CalvoraDsp::decimate (int count, int channel) noexcept
{
    constexpr int length = 32 * factor + 1;
    double* row = downHistory->data[channel];
    int w = downHistory->position[channel];

    for (int f = 0; f < count; ++f)
    {
        chunk.decimated[f][channel] = dot8n1 (downKernel, row + w + 1, length / 8);
        for (int i = 0; i < factor; ++i)
        {
            row[w] = row[w + length] = chunk.sub[f][i][channel];
            if (++w == length)
                w = 0;
        }
    }

    downHistory->position[channel] = w;
}

void CalvoraDsp::makeHum (int count) noexcept
{
    for (int f = 0; f < count; ++f)
        chunk.hum[f] = humAmplitude * humOscillator.sineAt (humOscillator.advance());
}

// De-emphasis, playback gain, shaper, DC blocker, noise and hum, then the power crossfade
// against the dry signal.
template <int rowStep>
void CalvoraDsp::playbackSide (int count, int pair) noexcept
{
    const int nch = numChannels();
    const int c0 = 2 * pair;
    const bool second = c0 + 1 < nch;
    auto& st = states;

    const Shaper shape (shaperCoeffs, shaperLow, shaperHigh);
    const FirstOrder blockDc (dcBlocker);
    const Biquad deemphasise (deemphasis);
    const FirstOrder colourNoise (noiseFilter);
    const Vec2 meterGain = DSP::splat (outputMeterGain);

    Vec2 e1 = DSP::load2 (st.deemphasis[0] + c0), e2 = DSP::load2 (st.deemphasis[1] + c0);
    Vec2 dc = DSP::load2 (st.playbackDc + c0);
    Vec2 ns = DSP::load2 (st.noise + c0);

    for (int f = 0; f < count; ++f)
    {
        const Vec2* k = chunk.controls[f * rowStep];
        Vec2 s = deemphasise (DSP::load2 (&chunk.decimated[f][c0]), e1, e2);
        s = s / k[playbackGain];
        s = blockDc (shape (s), dc);

        const Vec2 noise = colourNoise (loadPair (chunk.noise + f * nch + c0, second), ns);
        const Vec2 wet = s + (noise + DSP::splat (chunk.hum[f])) * k[noiseOn];
        DSP::store2 (&chunk.meterOutput[f][c0], wet * meterGain);

        const Vec2 dry = DSP::load2 (&chunk.dry[f][c0]);
        DSP::store2 (&chunk.output[f][c0], dry + (wet - dry) * k[power]);
    }

    DSP::store2 (st.deemphasis[0] + c0, e1);
    DSP::store2 (st.deemphasis[1] + c0, e2);
    DSP::store2 (st.playbackDc + c0, dc);
    DSP::store2 (st.noise + c0, ns);
}

// The needles: input or output level of channels 0 and 1 through the 2 Hz low-pass, in
// direct form I, left and right side by side.
void CalvoraDsp::updateMeters (int count) noexcept
{
    const int nch = numChannels();
    const Biquad filter (meterFilter);
    const Vec2 zero{}, one = DSP::splat (1.0);

    Vec2 x1 = DSP::load2 (meterHistory[0]), x2 = DSP::load2 (meterHistory[1]);
    Vec2 y1 = DSP::load2 (meterHistory[2]), y2 = DSP::load2 (meterHistory[3]);
    Vec2 y = DSP::load2 (meterLevel);

    const auto& left = meterModeLeft == 0 ? chunk.meterInput : chunk.meterOutput;
    const auto& right = meterModeRight == 0 ? chunk.meterInput : chunk.meterOutput;

    for (int f = 0; f < count; ++f)
    {
        const Vec2 x = DSP::abs2 (Vec2{ nch > 0 ? left[f][0] : 0.0, nch > 1 ? right[f][1] : 0.0 });
        y = filter.b0 * x + filter.b1 * x1 + filter.b2 * x2 - filter.a1 * y1 - filter.a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = DSP::min2 (DSP::max2 (y, zero), one);
    }

    DSP::store2 (meterHistory[0], x1);
    DSP::store2 (meterHistory[1], x2);
    DSP::store2 (meterHistory[2], y1);
    DSP::store2 (meterHistory[3], y2);
    DSP::store2 (meterLevel, y);
}

template <typename Sample>
void CalvoraDsp::process (int numFrames, const Sample* const* inputs, Sample* const* outputs) noexcept
{
    if (numFrames < 1)
        return;

    // The host's arrays may be the same (in place): each chunk is read completely before any
    // of it is written.
    const int nch = numChannels();
    const Sample* in[maxChannels]{};
    Sample* out[maxChannels]{};
    std::copy (inputs, inputs + nch, in);
    std::copy (outputs, outputs + nch, out);

    for (int offset = 0; offset < numFrames; offset += chunkSize)
    {
        const int count = std::min (chunkSize, numFrames - offset);
        readInput (count, in, offset);

        // Frame f reads row f * rowStep of the smoothed controls: row 0 throughout once the
        // glide has come to rest.
        const bool steady = smoothControls (count);
        switch (oversampling)
        {
            case 4:
                steady ? runChain<4, 0> (count) : runChain<4, 1> (count);
                break;
            case 2:
                steady ? runChain<2, 0> (count) : runChain<2, 1> (count);
                break;
            default:
                steady ? runChain<1, 0> (count) : runChain<1, 1> (count);
                break;
        }

        updateMeters (count);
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

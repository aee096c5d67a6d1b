#include "CalvoraDsp.h"

#include "dsp/Biquad.h"
#include "dsp/CubicShaper.h"
#include "dsp/FirstOrder.h"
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

namespace
{
    template <typename Sample>
    double finiteOrZero (Sample x) noexcept
    {
        const auto v = (double) x;
        return std::isfinite (v) ? v : 0.0;
    }
} // namespace

// The chain's stages in order. They are always inlined into one function per oversampling factor
// and glide state, which is compiled twice: for the baseline instruction set and for AVX2.
class TapeChain
{
public:
    template <int factor, int rowStep>
    static VNT_SIMD_INLINE void run (CalvoraDsp& dsp, int count) noexcept
    {
        auto& chunk = dsp.chunk;
        const int nch = dsp.numChannels();
        if (nch <= 0)
        {
            auto meters = needles (dsp, nch);
            for (int f = 0; f < count; ++f)
                meters.step (f);
            meters.save (dsp.needles, dsp.meterLevel);
            return;
        }

        const int pairs = (nch + 1) / 2;
        const auto pair = [&dsp, nch] (int p)
        { return Tape::ChannelPair{ 2 * p, 2 * p + 1 < nch, dsp.spareRow }; };

        const Tape::RecordStage::Designs recordDesigns{ shaper (dsp), DSP::firstOrder (dsp.dcBlocker), DSP::biquad2 (dsp.emphasis) };
        for (int p = 0; p < pairs; ++p)
            dsp.record.run<rowStep> (chunk, recordDesigns, pair (p), count);
        for (int p = 0; p < pairs; ++p)
            dsp.resample.interpolate<factor> (chunk, *dsp.upHistory, pair (p), count);

        if (dsp.wow.modulate<factor, rowStep> (chunk, dsp.wowLfo, dsp.wowDelayLength, count))
            for (int p = 0; p < pairs; ++p)
                dsp.saturation.run<factor, rowStep, true> (chunk, *dsp.wowDelay, pair (p), count);
        else
            for (int p = 0; p < pairs; ++p)
                dsp.saturation.run<factor, rowStep, false> (chunk, *dsp.wowDelay, pair (p), count);

        for (int p = 0; p < pairs; ++p)
            dsp.resample.decimate<factor> (chunk, *dsp.downHistory, pair (p), count);

        Tape::PlaybackStage::makeHum (chunk, dsp.humOscillator, dsp.humSteps, count);
        DSP::nrandBlock (chunk.noise, count * nch);
        const Tape::PlaybackStage::Designs playbackDesigns{ shaper (dsp), DSP::firstOrder (dsp.dcBlocker), DSP::biquad2 (dsp.deemphasis), DSP::firstOrder (dsp.noiseFilter) };
        auto meters = needles (dsp, nch);
        dsp.playback.run<rowStep, true> (chunk, playbackDesigns, pair (0), nch, meters, count);
        for (int p = 1; p < pairs; ++p)
            dsp.playback.run<rowStep, false> (chunk, playbackDesigns, pair (p), nch, meters, count);
        meters.save (dsp.needles, dsp.meterLevel);
    }

private:
    // The record and playback sides' shaper.
    static VNT_SIMD_INLINE DSP::CubicShaper shaper (const CalvoraDsp& dsp) noexcept
    {
        return DSP::cubicShaper (dsp.shaperCoeffs, dsp.shaperLow, dsp.shaperHigh);
    }

    // The needles follow the input or output level of channels 0 and 1, as the meter modes say.
    static VNT_SIMD_INLINE Tape::MeterNeedles::Run needles (CalvoraDsp& dsp, int nch) noexcept
    {
        const auto& chunk = dsp.chunk;
        return { dsp.needles,
                 dsp.meterFilter,
                 dsp.meterModeLeft == 0 ? chunk.meterInput : chunk.meterOutput,
                 dsp.meterModeRight == 0 ? chunk.meterInput : chunk.meterOutput,
                 nch,
                 dsp.meterLevel };
    }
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

/*
 * Runs one channel pair of a chunk through the record path, from chunk.input to chunk.record, and
 * also fills chunk.meterInput. The path is record gain, shaper, DC blocker, meter tap, emphasis,
 * five equaliser biquads and a first-order low pass. The filter states are kept per channel in the
 * arrays below. Each call to run loads the pair's states into registers, steps them frame by
 * frame, and stores them back, so the next chunk carries on from where this one stopped.
 */
#pragma once

#include "TapeChunk.h"
#include "dsp/Biquad.h"
#include "dsp/CubicShaper.h"
#include "dsp/FirstOrder.h"

namespace VNT::Tape
{
// The way to tape: record gain, shaper, DC blocker, emphasis and the tape equaliser. Also taps
// the input meter's signal after the DC blocker.
struct RecordStage
{
    // Only the meter tap is scaled by this; the recorded signal never is.
    static constexpr double inputMeterGain = 9.440608762859233; // +19.5 dB

    // The fixed designs it runs, made by the engine.
    struct Designs
    {
        DSP::CubicShaper shape;
        DSP::FirstOrder blockDc;
        DSP::Biquad<DSP::Vec2> emphasise;
    };

    // Filter states, channels side by side.
    alignas (16) double dcState[Layout::maxChannels]{};
    alignas (16) double emphasisState[2][Layout::maxChannels]{};
    // Two states for each equaliser biquad, in the order run applies them: high pass, three peaks,
    // high shelf.
    alignas (16) double equaliserState[5][2][Layout::maxChannels]{};
    alignas (16) double lowPassState[Layout::maxChannels]{};

    // With rowStep 0 every frame reads control row 0, which is all that is filled once the glide
    // has come to rest; with 1 each frame reads its own row.
    template <int rowStep>
    VNT_SIMD_INLINE void run (Chunk& chunk, const Designs& designs, const ChannelPair& pair, int count) noexcept
    {
        using DSP::Vec2;
        const int c0 = pair.c0;
        const Vec2 meterGain = DSP::splat (inputMeterGain);

        Vec2 dc = DSP::load2 (dcState + c0);
        Vec2 e1 = DSP::load2 (emphasisState[0] + c0), e2 = DSP::load2 (emphasisState[1] + c0);
        Vec2 q1[5], q2[5];
        for (int i = 0; i < 5; ++i)
        {
            q1[i] = DSP::load2 (equaliserState[i][0] + c0);
            q2[i] = DSP::load2 (equaliserState[i][1] + c0);
        }
        Vec2 lp = DSP::load2 (lowPassState + c0);

        for (int f = 0; f < count; ++f)
        {
            const Vec2* k = chunk.controls[f * rowStep];
            Vec2 x = DSP::load2 (&chunk.input[f][c0]) * k[Layout::recordGain];
            x = designs.blockDc (designs.shape (x), dc);
            // The meter sees the signal after the shaper and DC blocker but before emphasis and
            // the equaliser.
            DSP::store (&chunk.meterInput[f][c0], x * meterGain);

            x = designs.emphasise (x, e1, e2);
            // The equaliser's coefficients come from each frame's smoothed control slots (b0, b1,
            // a1, b2, a2), so they follow the controls as they glide.
            x = DSP::biquad2 (k + Layout::eqHighPass) (x, q1[0], q2[0]);
            x = DSP::biquad2 (k + Layout::eqPeak1) (x, q1[1], q2[1]);
            x = DSP::biquad2 (k + Layout::eqPeak2) (x, q1[2], q2[2]);
            x = DSP::biquad2 (k + Layout::eqPeak3) (x, q1[3], q2[3]);
            x = DSP::biquad2 (k + Layout::eqHighShelf) (x, q1[4], q2[4]);
            x = DSP::firstOrder (k + Layout::eqLowPass) (x, lp);
            DSP::store (&chunk.record[f][c0], x);
        }

        // Only this pair's two slots are written back, leaving the other pairs' states as they
        // were.
        DSP::store (dcState + c0, dc);
        DSP::store (emphasisState[0] + c0, e1);
        DSP::store (emphasisState[1] + c0, e2);
        for (int i = 0; i < 5; ++i)
        {
            DSP::store (equaliserState[i][0] + c0, q1[i]);
            DSP::store (equaliserState[i][1] + c0, q2[i]);
        }
        DSP::store (lowPassState + c0, lp);
    }
};
} // namespace VNT::Tape

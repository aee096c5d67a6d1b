#pragma once

#include "MeterNeedles.h"
#include "Oscillator.h"
#include "SineSteps.h"
#include "TapeChunk.h"
#include "dsp/Biquad.h"
#include "dsp/CubicShaper.h"
#include "dsp/FirstOrder.h"
#include "dsp/MathConstants.h"

#include <cmath>

namespace VNT::Tape
{
// The way back from tape: de-emphasis, playback gain, shaper, DC blocker, tape noise and mains
// hum, then the power crossfade against the dry signal. Also taps the output meter's signal.
struct PlaybackStage
{
    static constexpr double outputMeterGain = 5.3088444423098835; // +14.5 dB
    static constexpr double humAmplitude = 2.1627185237270203e-05;

    // The fixed designs it runs, made by the engine.
    struct Designs
    {
        DSP::CubicShaper shape;
        DSP::FirstOrder blockDc;
        DSP::Biquad<DSP::Vec2> deemphasise;
        DSP::FirstOrder colourNoise;
    };

    // Filter states, channels side by side.
    alignas (16) double deemphasisState[2][Layout::maxChannels]{};
    alignas (16) double dcState[Layout::maxChannels]{};
    alignas (16) double noiseState[Layout::maxChannels]{};

    // The mains hum into chunk.hum, the same on every channel.
    static VNT_SIMD_INLINE void makeHum (Chunk& chunk, Oscillator& hum, const SineSteps& humSteps, int count) noexcept
    {
        humSteps.oscillate (hum, chunk.hum, count);
        for (int f = 0; f < count; ++f)
            chunk.hum[f] *= humAmplitude;
    }

    // From chunk.decimated to chunk.output, with the white noise of chunk.noise (numChannels
    // values a frame) and the hum of chunk.hum. With `needles` the meter needles move alongside,
    // their filter running in step with the chain's.
    template <int rowStep, bool needles>
    VNT_SIMD_INLINE void run (Chunk& chunk, const Designs& designs, const ChannelPair& pair, int numChannels, MeterNeedles::Run& meters, int count) noexcept
    {
        using DSP::Vec2;
        const int c0 = pair.c0;
        const Vec2 meterGain = DSP::splat (outputMeterGain);

        Vec2 e1 = DSP::load2 (deemphasisState[0] + c0), e2 = DSP::load2 (deemphasisState[1] + c0);
        Vec2 dc = DSP::load2 (dcState + c0);
        Vec2 ns = DSP::load2 (noiseState + c0);

        for (int f = 0; f < count; ++f)
        {
            const Vec2* k = chunk.controls[f * rowStep];
            Vec2 s = designs.deemphasise (DSP::load2 (&chunk.decimated[f][c0]), e1, e2);
            s = s / k[Layout::playbackGain];
            s = designs.blockDc (designs.shape (s), dc);

            const double* r = chunk.noise + f * numChannels + c0;
            const Vec2 noise = designs.colourNoise (Vec2{ r[0], pair.second ? r[1] : 0.0 }, ns);
            const Vec2 wet = s + (noise + DSP::splat (chunk.hum[f])) * k[Layout::noiseOn];
            DSP::store (&chunk.meterOutput[f][c0], wet * meterGain);

            const Vec2 dry = DSP::load2 (&chunk.dry[f][c0]);
            DSP::store (&chunk.output[f][c0], dry + (wet - dry) * k[Layout::power]);

            if constexpr (needles)
                meters.step (f);
        }

        DSP::store (deemphasisState[0] + c0, e1);
        DSP::store (deemphasisState[1] + c0, e2);
        DSP::store (dcState + c0, dc);
        DSP::store (noiseState + c0, ns);
    }
};
} // namespace VNT::Tape

/*
 * A per-sample model of the engine's tape path, built from a prepared CalvoraDsp whose channel
 * count, oversampling factor, controls, oscillators and filter designs it copies. followParameters
 * must be called again after parameter changes to refresh the targets, noise filter and meter
 * modes. Each frame runs through the record filters, is upsampled into n sub-samples that pass a
 * two-path bias stage and a modulated wow delay, and is then decimated and passed through the
 * playback filters, with noise and hum added. The wet result is crossfaded with the input delayed
 * 32 frames, and two meter levels are filtered each frame.
 */
#include "ReferenceTape.h"

#include "dsp/Random.h"

#include <algorithm>
#include <cmath>

using VNT::CalvoraDsp;

namespace
{
constexpr double twoPi = 2.0 * 3.141592653589793;

// Offsets into each channel's state row: the equaliser takes slots 3 to 12, so lowPass is 13 and
// numStateSlots is 22.
enum StateSlot
{
    recordDc,
    emphasis1,
    emphasis2,
    equaliser, // five biquads, two states each
    lowPass = equaliser + 10,
    biasPlus1,
    biasPlus2,
    biasMinus1,
    biasMinus2,
    deemphasis1,
    deemphasis2,
    playbackDc,
    noise,
    numStateSlots
};

// Transposed direct form II with coefficients in the order b0, b1, a1, b2, a2; s1 and s2 carry the
// state between calls.
double biquad (const double* k, double x, double& s1, double& s2)
{
    const double y = k[0] * x + s1;
    s1 = k[1] * x - k[2] * y + s2;
    s2 = k[3] * x - k[4] * y;
    return y;
}

double firstOrder (const double* k, double x, double& s)
{
    const double y = k[0] * x + s;
    s = k[1] * x - k[2] * y;
    return y;
}

// Returns the time before stepping and wraps once by one period: an accumulator of 0.24 with
// increment 0.02 and period 0.25 returns 0.24 and leaves 0.01.
double advance (double& accumulator, double increment, double period)
{
    const double t = accumulator;
    accumulator += increment;
    if (accumulator >= period)
        accumulator -= period;
    return t;
}
} // namespace

ReferenceTape::ReferenceTape (const CalvoraDsp& engine)
    : designs (engine)
{
    numChannels = std::min (engine.numInputs, engine.numOutputs);
    factor = engine.oversampling;
    std::copy_n (engine.controlValues, CalvoraDsp::numControls, values);
    followParameters (engine);

    for (int k = 0; k < 3; ++k)
    {
        wow[k].increment = engine.wowLfo[k].increment;
        wow[k].startPhase = engine.wowLfo[k].startPhase;
    }
    hum.increment = engine.humOscillator.increment;
    hum.period = engine.humOscillator.period;
    hum.frequency = engine.humOscillator.frequency;
    hum.startPhase = engine.humOscillator.startPhase;

    // Zero-filled per-channel histories: 32 frames of dry input, 33 upsampler taps and 32n + 1
    // decimator taps.
    const auto rows = [this] (int length)
    { return std::vector<std::vector<double>> ((size_t) numChannels, std::vector<double> ((size_t) length, 0.0)); };
    dry = rows (32);
    up = rows (33);
    down = rows (32 * factor + 1);
    wowLine = rows (engine.wowDelayLength + 1);
    state = rows (numStateSlots);
}

void ReferenceTape::followParameters (const CalvoraDsp& engine)
{
    std::copy_n (engine.controlTargets, CalvoraDsp::numControls, targets);
    std::copy_n (engine.noiseFilter, 3, noiseFilter);
    meterModeLeft = engine.meterModeLeft;
    meterModeRight = engine.meterModeRight;
}

void ReferenceTape::process (int numFrames, double* const* channels)
{
    const auto& e = designs;
    const int n = factor;

    // Clamps the input to [shaperLow, shaperHigh], then evaluates a cubic.
    const auto shape = [&e] (double x)
    {
        x = x > e.shaperHigh ? e.shaperHigh : std::max (e.shaperLow, x);
        const double* c = e.shaperCoeffs;
        const double x2 = x * x;
        return c[0] + c[1] * x + c[2] * x2 + c[3] * (x2 * x);
    };

    for (int frame = 0; frame < numFrames; ++frame)
    {
        for (int k = 0; k < CalvoraDsp::numControls; ++k)
            values[k] += (targets[k] - values[k]) * e.smoothingCoeff;

        // table holds each channel's two meter sources, the scaled record signal before emphasis
        // and the scaled wet output. It is zero-initialised, so a missing second channel meters 0.
        double table[CalvoraDsp::maxChannels][2]{};
        double sub[CalvoraDsp::maxChannels][4]{};
        double dryOut[CalvoraDsp::maxChannels]{};

        for (int c = 0; c < numChannels; ++c)
        {
            double* st = state[(size_t) c].data();
            double x = channels[c][frame];
            if (!std::isfinite (x))
                x = 0.0;

            // Read before write, so the dry output is the input from 32 frames earlier.
            dryOut[c] = dry[(size_t) c][(size_t) dryPos];
            dry[(size_t) c][(size_t) dryPos] = x;

            x *= values[CalvoraDsp::recordGain];
            x = firstOrder (e.dcBlocker, shape (x), st[recordDc]);
            table[c][0] = x * 9.440608762859233;
            x = biquad (e.emphasis, x, st[emphasis1], st[emphasis2]);
            // Each equaliser biquad reads five smoothed coefficients from values, at a stride of 5
            // from eqHighPass.
            for (int s = 0; s < 5; ++s)
                x = biquad (values + CalvoraDsp::eqHighPass + 5 * s, x, st[equaliser + 2 * s], st[equaliser + 2 * s + 1]);
            x = firstOrder (values + CalvoraDsp::eqLowPass, x, st[lowPass]);

            auto& h = up[(size_t) c];
            h[(size_t) upPos] = x;
            // Phase i applies taps i*33 to i*33+32 to the history, newest sample first, giving n
            // sub-samples per frame.
            for (int i = 0; i < n; ++i)
            {
                double sum = 0.0;
                for (int j = 0; j < 33; ++j)
                    sum += e.upCoeffs[i * 33 + j] * h[(size_t) ((upPos - j + 33) % 33)];
                sub[c][i] = sum;
            }
        }
        dryPos = (dryPos + 1) % 32;
        upPos = (upPos + 1) % 33;

        const int wowLength = e.wowDelayLength + 1;
        for (int i = 0; i < n; ++i)
        {
            for (int c = 0; c < numChannels; ++c)
            {
                double* st = state[(size_t) c].data();
                const double sf = values[CalvoraDsp::speed] <= 0.5 ? 0.5 : 1.0;
                const double frequencies[3] = { 3.93 * sf, 2.83 * sf, 6.32 * sf };

                const double x = sub[c][i];
                const double b = values[CalvoraDsp::biasAmplitude];
                const double u[2] = { x + b, x - b };
                const double y[2] = { biquad (values + CalvoraDsp::biasFilter, u[0], st[biasPlus1], st[biasPlus2]),
                                      biquad (values + CalvoraDsp::biasFilter, u[1], st[biasMinus1], st[biasMinus2]) };
                double v[2];
                for (int path = 0; path < 2; ++path)
                {
                    const double p = std::abs (y[path]) * 0.0625;
                    // |y| / 16 indexes 2048 table entries with linear interpolation and holds the
                    // last entry: |y| = 8 gives position 1023.5, halfway between entries 1023 and
                    // 1024.
                    const double pos = p > 1.0 ? 2047.0 : std::max (0.0, p) * 2047.0;
                    const int k = (int) pos;
                    const double g = e.erfTable[k] + (e.erfTable[std::min (k, 2046) + 1] - e.erfTable[k]) * (pos - std::trunc (pos));
                    v[path] = std::clamp (u[path], -16.0, 16.0) * g;
                }

                double m[3];
                for (int o = 0; o < 3; ++o)
                {
                    const double t = advance (wow[o].accumulator[c], wow[o].increment, 1.0 / frequencies[o]);
                    m[o] = std::sin (twoPi * frequencies[o] * t + wow[o].startPhase);
                }
                // Each 0.5 m + 0.5 term lies in [0, 1], so the delay d ranges from 0 to 3 times
                // wowDepth sub-samples.
                const double d = ((0.5 * m[0] + 0.5) + (0.5 * m[1] + 0.5) + (0.5 * m[2] + 0.5)) * values[CalvoraDsp::wowDepth];

                auto& row = wowLine[(size_t) c];
                row[(size_t) wowPos] = 0.5 * (v[0] + v[1]);
                const int whole = (int) d;
                const double newer = row[(size_t) ((wowPos - whole + wowLength) % wowLength)];
                const double older = row[(size_t) ((wowPos - whole - 1 + 2 * wowLength) % wowLength)];
                // Interpolates between the samples whole and whole + 1 back: d = 2.25 gives a
                // quarter of the way from 2 to 3 sub-samples back.
                sub[c][i] = newer + (older - newer) * (d - std::trunc (d));
            }
            wowPos = (wowPos + 1) % wowLength;
        }

        const int downLength = 32 * n + 1;
        for (int c = 0; c < numChannels; ++c)
        {
            double* st = state[(size_t) c].data();
            auto& h = down[(size_t) c];

            // The oldest cell (at the write position) takes tap 0, the k-th newest tap k.
            double s = e.downCoeffs[0] * h[(size_t) downPos];
            for (int k = 1; k < downLength; ++k)
                s += e.downCoeffs[k] * h[(size_t) ((downPos - k + downLength) % downLength)];
            // The output is computed before the new sub-samples are written, so it uses only those
            // from earlier frames; they then fill n cells starting from the oldest.
            int w = downPos;
            for (int i = 0; i < n; ++i)
            {
                h[(size_t) w] = sub[c][i];
                w = (w + 1) % downLength;
            }

            s = biquad (e.deemphasis, s, st[deemphasis1], st[deemphasis2]);
            s /= values[CalvoraDsp::playbackGain];
            s = firstOrder (e.dcBlocker, shape (s), st[playbackDc]);

            // nrand draws from the global generator, so the noise depends on channel order and on
            // every earlier draw.
            const double noiseValue = firstOrder (noiseFilter, VNT::DSP::nrand(), st[noise]);
            const double t = advance (hum.accumulator[c], hum.increment, hum.period);
            const double humValue = 2.1627185237270203e-05 * std::sin (twoPi * hum.frequency * t + hum.startPhase);
            const double wet = s + (noiseValue + humValue) * values[CalvoraDsp::noiseOn];
            table[c][1] = wet * 5.3088444423098835;
            // power crossfades from the delayed dry input at 0 to the wet signal at 1.
            channels[c][frame] = dryOut[c] + (wet - dryOut[c]) * values[CalvoraDsp::power];
        }
        downPos = (downPos + n) % downLength;

        const double x[2] = { std::abs (table[0][meterModeLeft]), std::abs (table[1][meterModeRight]) };
        const double* k = e.meterFilter;
        for (int m = 0; m < 2; ++m)
        {
            const double y = k[0] * x[m] + k[1] * meterX[m][0] + k[3] * meterX[m][1] - k[2] * meterY[m][0] - k[4] * meterY[m][1];
            meterX[m][1] = meterX[m][0];
            meterX[m][0] = x[m];
            meterY[m][1] = meterY[m][0];
            meterY[m][0] = std::clamp (y, 0.0, 1.0);
            meterLevel[m] = y;
        }
    }
}

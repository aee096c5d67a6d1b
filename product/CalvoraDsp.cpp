/*
 * Sets up and configures the tape engine. The constructor allocates the four circular buffers;
 * prepareToPlay rebuilds every fixed design and resizes those buffers only when the rate, block
 * size or channel counts change; parameterChanged turns host parameter values into control targets
 * or tape selections. Targets are what the per-frame smoothing glides controlValues towards, and
 * reset copies the targets straight into the values so a fresh start begins without a glide. Bias,
 * speed and type changes all go through setTape.
 */
#include "CalvoraDsp.h"

#include "dsp/FilterDesign.h"
#include "dsp/Oversampling.h"
#include "dsp/Random.h"
#include "dsp/SampleRate.h"
#include "dsp/Waveshaper.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace VNT
{
namespace
{
    constexpr double pi = 3.141592653589793;

    // Eleven points of the wow control's curve, one per tenth of its range, interpolated linearly
    // by setWowFlutter.
    constexpr double POTTAPER[11] = { 0.0, 0.015, 0.041, 0.077, 0.113, 0.149, 0.288, 0.51, 0.75, 0.91, 1.0 };

    // Chebyshev weights of the record and playback shaper: identity plus a faint second and
    // third harmonic.
    constexpr double HARMONICS[4] = { 0.0, 1.0, 0.0006839116472814292, -1.0115794542598961e-05 };

    constexpr double humPeriod = 0.016666666666666666; // 1/60 s
    constexpr double humFrequency = 60.0;

    struct WowSetting
    {
        double frequency, period;
    };
    // Each period is the reciprocal of its frequency: 1 / 3.93 = 0.2545.
    constexpr WowSetting wowSettings[3] = { { 3.93, 0.2544529262086514 },
                                            { 2.83, 0.35335689045936397 },
                                            { 6.32, 0.1582278481012658 } };

    // Decibels to a linear gain: −5 dB gives about 0.562, +20 dB gives 10.
    double levelGain (double decibels) { return std::pow (10.0, decibels / 20.0); }
} // namespace

CalvoraDsp::CalvoraDsp (BaseProcessor* owner)
    : BaseDsp (owner)
{
    latencySamples = latency;
    upHistory = new DSP::CircularBuffer();
    downHistory = new DSP::CircularBuffer();
    dryDelay = new DSP::CircularBuffer();
    wowDelay = new DSP::CircularBuffer();
    wideVectors = DSP::hasWideVectors();
    applyDefaultParameterState();
}

CalvoraDsp::~CalvoraDsp()
{
    delete upHistory;
    delete downHistory;
    delete dryDelay;
    delete wowDelay;
}

void CalvoraDsp::prepareToPlay (double newSampleRate, int newBlockSize, int newNumInputs, int newNumOutputs)
{
    // A repeated call with the same settings keeps every design, buffer and filter state; only the
    // reset below may still run.
    const bool unchanged = DSP::sameSampleRate (newSampleRate, sampleRate) && newBlockSize == blockSize
                           && newNumInputs == numInputs && newNumOutputs == numOutputs;
    if (!unchanged)
    {
        sampleRate = newSampleRate;
        blockSize = newBlockSize;
        numInputs = newNumInputs;
        numOutputs = newNumOutputs;
        const int nch = numChannels();

        // A one-pole step for a 50 ms time constant: at 48 kHz, 1 − exp (−1 / 2400) ≈ 0.000417 per
        // frame.
        smoothingCoeff = 1.0 - std::exp (-1.0 / (0.05 * sampleRate));
        needsReset = true;

        DSP::prototype (meterFilter, DSP::PrototypeFilterType::LowPass, sampleRate, 2.0, 0.45, 1.0);

        humOscillator.increment = 1.0 / sampleRate;
        humOscillator.period = humPeriod;
        humOscillator.frequency = humFrequency;
        humOscillator.startPhase = 0.0;

        // The shaper's coefficients must exist before their turning points are found from them.
        DSP::chebyWaveshaper (4, shaperCoeffs, HARMONICS);
        DSP::cubicTurningPoints (shaperCoeffs, shaperLow, shaperHigh);

        designFixedFilters();

        // Must come before the buffers are sized: the decimator's history and the wow delay both
        // depend on the oversampling factor.
        designOversampling();

        upHistory = upHistory->realloc (nch, upTaps);
        downHistory = downHistory->realloc (nch, 32 * oversampling + 1);
        dryDelay = dryDelay->realloc (nch, latency);
        // 10 ms of the oversampled rate, halved: 48 kHz × 4 gives 960 sub-samples; the row holds
        // one cell more.
        wowDelayLength = (int) (0.01 * oversampling * sampleRate * 0.5);
        wowDelay = wowDelay->realloc (nch, wowDelayLength + 1);

        for (int k = 0; k < 3; ++k)
        {
            wowLfo[k].frequency = wowSettings[k].frequency;
            wowLfo[k].period = wowSettings[k].period;
            wowLfo[k].increment = 1.0 / (oversampling * sampleRate);
            wowLfo[k].startPhase = 2.0 * pi * (0.5 * DSP::frand() + 0.5);
        }
        speedFactor = 0.0; // the first frame sets the wow rates from the speed control

        designSaturation();
        applyDefaultParameterState();
    }

    if (!transportRunning || needsReset)
        reset();

    needsReset = false;
}

void CalvoraDsp::designFixedFilters()
{
    using DSP::PrototypeFilterType;

    DSP::prototype (dcBlocker, PrototypeFilterType::HighPass1, sampleRate, 2.5, 1.0, 1.0);

    // +6.5 dB below 130 Hz and -6.5 dB above 7300 Hz on the way to tape, undone exactly on
    // the way back.
    double lowShelf[5], highShelf[5];
    DSP::prototype (lowShelf, PrototypeFilterType::LowShelf1, sampleRate, 130.0, 1.0, 2.113489039836647);
    DSP::prototype (highShelf, PrototypeFilterType::HighShelf1, sampleRate, 7300.0, 1.0, 0.47315125896148047);
    DSP::cascadeFirstOrder (emphasis, lowShelf, highShelf);

    // The exact inverse of the emphasis filter: numerator and denominator swap places (b1 with a1,
    // b2 with a2) and everything is divided by b0, so b0 must not be zero.
    deemphasis[0] = 1.0 / emphasis[0];
    deemphasis[1] = emphasis[2] / emphasis[0];
    deemphasis[2] = emphasis[1] / emphasis[0];
    deemphasis[3] = emphasis[4] / emphasis[0];
    deemphasis[4] = emphasis[3] / emphasis[0];
}

void CalvoraDsp::designSaturation()
{
    saturationLimit = 16.0;
    saturationLimitInverse = 0.0625;

    // erf (x) / x on [0, 16], the gain that turns x into erf (x); the first point sits just
    // above zero, where the ratio tends to 2 / sqrt (pi).
    double x = 2.220446049250313e-16;
    for (int k = 0; k < erfTableSize; ++k)
    {
        // 2047 steps of 0.0078163 span 0 to 16, the saturation limit.
        erfTable[k] = std::erf (x) / x;
        x += 0.007816316560820713;
    }

    for (int k = 0; k < erfTableSize; ++k)
    {
        erfSteps[k][0] = erfTable[k];
        // The last entry's step is erfTable[2047] − erfTable[2047], zero, so a lookup at the
        // table's end reads its last value.
        erfSteps[k][1] = erfTable[std::min (k, erfTableSize - 2) + 1] - erfTable[k];
    }
}

void CalvoraDsp::designOversampling()
{
    // 44.1 or 48 kHz run 4× oversampled, 88.2 or 96 kHz 2×, anything from 100 kHz up at the host
    // rate.
    oversampling = sampleRate < 50000.0 ? 4 : (sampleRate < 100000.0 ? 2 : 1);
    DSP::designOversamplingFilters (oversampling, upCoeffs, downCoeffs);

    // The interpolator reads its history oldest first, so its taps are reversed.
    const int n = oversampling;
    for (int i = 0; i < maxOversampling; ++i)
    {
        for (int m = 0; m < upTaps - 1; ++m)
            upKernel[i][m] = i < n ? upCoeffs[i * upTaps + upTaps - 1 - m] : 0.0;
        upNewest[i] = i < n ? upCoeffs[i * upTaps] : 0.0;
    }

    // The decimator reads cells w + 1 ... w + L of its mirrored row: ages L - 1 down to 1,
    // then the oldest cell, which takes tap 0.
    const int numTaps = 32 * n + 1;
    for (int m = 0; m < numTaps - 1; ++m)
        downKernel[m] = downCoeffs[numTaps - 1 - m];
    downKernel[numTaps - 1] = downCoeffs[0];
}

void CalvoraDsp::applyDefaultParameterState()
{
    powerOn = true;
    controlTargets[power] = 1.0;
    controlTargets[recordGain] = levelGain (-5.0);
    controlTargets[playbackGain] = levelGain (-5.0);
    biasIndex = 0;
    tapeType = 2;
    tapeSpeed = 1;
    setTape();
    controlTargets[noiseOn] = 1.0;
    controlTargets[wowDepth] = 0.0;
    meterModeLeft = 1;
    meterModeRight = 1;
}

void CalvoraDsp::reset()
{
    // Values jump to their targets, so nothing glides after a reset.
    std::copy (std::begin (controlTargets), std::end (controlTargets), std::begin (controlValues));

    humOscillator.accumulator = 0.0;
    for (auto& lfo : wowLfo)
        lfo.accumulator = 0.0;

    states = {};
    for (auto& row : meterHistory)
        row[0] = row[1] = 0.0;
    meterLevel[0] = meterLevel[1] = 0.0;

    upHistory->clear();
    downHistory->clear();
    dryDelay->clear();
    wowDelay->clear();

    // Nothing of the blocks before the reset carries over, not even in scratch space.
    chunk = {};
}

void CalvoraDsp::setWowFlutter (double value)
{
    // Values above 1 are held at 10 and negative ones at 0; j stops at 9 so that POTTAPER[j + 1]
    // stays inside the table at p = 10.
    const double p = value > 1.0 ? 10.0 : 10.0 * std::max (0.0, value);
    const int i = (int) p;
    const int j = std::min (i, 9);
    const double frac = p - std::trunc (p);
    // Example: 0.65 gives p = 6.5, i = 6, frac 0.5, taper 0.288 + (0.51 − 0.288) × 0.5 = 0.399.
    const double taper = POTTAPER[i] + (POTTAPER[j + 1] - POTTAPER[i]) * frac;
    // Divided by 3 because the wow delay adds three terms, each between 0 and 1, before scaling by
    // this depth, so the delay never exceeds wowDelayLength × taper.
    controlTargets[wowDepth] = wowDelayLength * taper / 3.0;
}

void CalvoraDsp::parameterChanged (int index, float value)
{
    const double v = value;
    // Selections index the tape tables, so they are held to their choices' ranges.
    const auto choice = [v] (int last)
    { return std::clamp ((int) v, 0, last); };

    switch (index)
    {
        case 0:
            powerOn = v > 0.5;
            controlTargets[power] = powerOn ? 1.0 : 0.0;
            break;
        case 1:
            // 0 … 1 maps to −24 … +24 dB, less 5 dB; the middle, 0.5, gives −5 dB, the default.
            controlTargets[recordGain] = levelGain (48.0 * v - 24.0 - 5.0);
            break;
        case 2:
            // The sign is turned round: the playback side divides by this gain, so 0.5 again gives
            // the default −5 dB.
            controlTargets[playbackGain] = levelGain (-(48.0 * v - 24.0 + 5.0));
            break;
        case 3:
            biasIndex = choice (2);
            setTape();
            break;
        case 4:
            tapeSpeed = choice (1);
            setTape();
            break;
        case 5:
            tapeType = choice (2);
            setTape();
            break;
        case 6:
            controlTargets[noiseOn] = v > 0.5 ? 1.0 : 0.0;
            break;
        case 7:
            setWowFlutter (v);
            break;
        case 8:
            meterModeLeft = choice (1);
            break;
        case 9:
            meterModeRight = choice (1);
            break;
        default:
            break;
    }
}

double CalvoraDsp::getMeterValue (int index)
{
    // Both needles read 0 while the power is off or for any index other than 0 or 1.
    if (!powerOn || index < 0 || index > 1)
        return 0.0;
    return std::clamp (meterLevel[index], 0.0, 1.0);
}
} // namespace VNT

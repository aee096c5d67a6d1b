/*
 * Runs the tape machine's signal engine. prepareToPlay rebuilds everything that depends on rate,
 * block size or channels, and does so only when one of them changes. That work covers fixed
 * filters, the oversampling factor and the histories sized by it, the hum oscillator, the wow LFO,
 * the shaper and the erf saturation table. Parameter changes only set control targets or tape
 * selections. reset snaps the smoothed controls to their targets and clears all history. It runs
 * when the transport is stopped or after a rebuild. The meters are read back through relaxed
 * atomics.
 */
#include "CalvoraDsp.h"

#include "CalvoraParameterIndex.h"
#include "dsp/FilterDesign.h"
#include "dsp/Oversampling.h"
#include "dsp/SampleRate.h"
#include "dsp/Waveshaper.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace VNT
{
namespace
{
    // Pot taper for the wow and flutter knob, with one point per tenth of its travel, interpolated
    // in setWowFlutter.
    constexpr double POTTAPER[11] = { 0.0, 0.015, 0.041, 0.077, 0.113, 0.149, 0.288, 0.51, 0.75, 0.91, 1.0 };

    // Chebyshev weights of the record and playback shaper: identity plus a faint second and
    // third harmonic.
    constexpr double HARMONICS[4] = { 0.0, 1.0, 0.0006839116472814292, -1.0115794542598961e-05 };

    constexpr double humPeriod = 0.016666666666666666; // 1/60 s
    constexpr double humFrequency = 60.0;

    // Decibels to linear gain: 6 dB gives about 1.995, and -5 dB about 0.562.
    double levelGain (double decibels) { return std::pow (10.0, decibels / 20.0); }
} // namespace

CalvoraDsp::CalvoraDsp()
{
    latencySamples = latency;
    upHistory = std::make_unique<DSP::CircularBuffer>();
    downHistory = std::make_unique<DSP::CircularBuffer>();
    dryDelay = std::make_unique<DSP::CircularBuffer>();
    wowDelay = std::make_unique<DSP::CircularBuffer>();
    wideVectors = DSP::hasWideVectors();
    // Gives every target a value before the first prepare. Wow depth is still 0 here, because
    // wowDelayLength is not set yet.
    applyDefaultParameterState();
}

CalvoraDsp::~CalvoraDsp() = default;

void CalvoraDsp::prepareToPlay (double newSampleRate, int newBlockSize, int newNumInputs, int newNumOutputs)
{
    const bool unchanged = DSP::sameSampleRate (newSampleRate, sampleRate) && newBlockSize == blockSize
                           && newNumInputs == numInputs && newNumOutputs == numOutputs;
    if (!unchanged)
    {
        sampleRate = newSampleRate;
        blockSize = newBlockSize;
        numInputs = newNumInputs;
        numOutputs = newNumOutputs;
        const int nch = preparedChannels();

        // One-pole coefficient for a 50 ms time constant. At 48 kHz it is 1 - exp (-1 / 2400),
        // about 0.000417.
        smoothingCoeff = 1.0 - std::exp (-1.0 / (0.05 * sampleRate));
        // A rebuilt setup must start from clean state even while the transport runs.
        needsReset = true;

        DSP::prototype (meterFilter, DSP::PrototypeFilterType::LowPass, sampleRate, 2.0, 0.45, 1.0);

        humOscillator.increment = 1.0 / sampleRate;
        humOscillator.period = humPeriod;
        humOscillator.frequency = humFrequency;
        humOscillator.startPhase = 0.0;
        // Phase step per sample: 2π · 60 / 48000, about 0.00785 rad at 48 kHz.
        humSteps.prepare (2.0 * DSP::pi * humFrequency * humOscillator.increment);

        DSP::chebyWaveshaper (4, shaperCoeffs, HARMONICS);
        // The shaper's low and high turning points, taken from the coefficients just built.
        DSP::cubicTurningPoints (shaperCoeffs, shaperLow, shaperHigh);

        designFixedFilters();

        // Must precede the buffer sizes below, which depend on the oversampling factor.
        designOversampling();

        DSP::realloc (upHistory, nch, upTaps);
        DSP::realloc (downHistory, nch, DSP::decimatorTaps (oversampling));
        DSP::realloc (dryDelay, nch, latency);
        // Half of 10 ms at the oversampled rate. At 48 kHz with ×4 this is 960 samples, and the
        // buffer gets one more.
        wowDelayLength = (int) (0.01 * oversampling * sampleRate * 0.5);
        DSP::realloc (wowDelay, nch, wowDelayLength + 1);

        // The wow LFO runs at the oversampled rate, because the delay it modulates does.
        wow.prepare (wowLfo, oversampling * sampleRate);

        designSaturation();
        // Reapplied after wowDelayLength changes, because the wow depth target is scaled by it.
        applyDefaultParameterState();
    }

    // With the transport running and the setup unchanged, the state carries across the call so
    // that playback is not interrupted.
    if (!transportRunning || needsReset)
        reset();

    needsReset = false;
}

void CalvoraDsp::designFixedFilters()
{
    using DSP::PrototypeFilterType;

    // A 2.5 Hz first-order high-pass.
    DSP::prototype (dcBlocker, PrototypeFilterType::HighPass1, sampleRate, 2.5, 1.0, 1.0);

    // +6.5 dB below 130 Hz and -6.5 dB above 7300 Hz on the way to tape, undone exactly on
    // the way back.
    double lowShelf[5], highShelf[5];
    DSP::prototype (lowShelf, PrototypeFilterType::LowShelf1, sampleRate, 130.0, 1.0, 2.113489039836647);
    DSP::prototype (highShelf, PrototypeFilterType::HighShelf1, sampleRate, 7300.0, 1.0, 0.47315125896148047);
    DSP::cascadeFirstOrder (emphasis, lowShelf, highShelf);

    // The inverse is formed from the emphasis coefficients: the entries at 1 and 2, and at 3 and
    // 4, swap places, and all of them are scaled by 1 / emphasis[0].
    deemphasis[0] = 1.0 / emphasis[0];
    deemphasis[1] = emphasis[2] / emphasis[0];
    deemphasis[2] = emphasis[1] / emphasis[0];
    deemphasis[3] = emphasis[4] / emphasis[0];
    deemphasis[4] = emphasis[3] / emphasis[0];
}

void CalvoraDsp::designSaturation()
{
    // erf (x) / x on [0, 16], the gain that turns x into erf (x); the first point sits just
    // above zero, where the ratio tends to 2 / sqrt (pi).
    double x = 2.220446049250313e-16;
    for (int k = 0; k < erfTableSize; ++k)
    {
        erfTable[k] = std::erf (x) / x;
        x += 0.007816316560820713;
    }
    saturation.setTable (erfTable);
}

void CalvoraDsp::designOversampling()
{
    // 44.1 or 48 kHz gives ×4, 88.2 or 96 kHz gives ×2, and 176.4 kHz or above runs at ×1.
    oversampling = sampleRate < 50000.0 ? 4 : (sampleRate < 100000.0 ? 2 : 1);
    DSP::designOversamplingFilters (oversampling, upCoeffs, downCoeffs);
    resample.setFilters (oversampling, upCoeffs, downCoeffs);
}

// Every parameter at its default, as the processor would send it (this engine's own dispatch,
// whatever a derived class does with the processor's changes).
void CalvoraDsp::applyDefaultParameterState()
{
    for (int index = 0; index < numCalvoraParameters; ++index)
        CalvoraDsp::parameterChanged (index, calvoraParameterDefaults[index]);
}

void CalvoraDsp::reset()
{
    // Smoothed controls jump to their targets, so nothing glides in after a reset.
    std::copy (std::begin (controlTargets), std::end (controlTargets), std::begin (controlValues));

    humOscillator.accumulator = 0.0;
    for (auto& lfo : wowLfo)
        lfo.accumulator = 0.0;

    record = {};
    saturation.states = {};
    playback = {};
    needles = {};
    meterLevel[0].store (0.0, std::memory_order_relaxed);
    meterLevel[1].store (0.0, std::memory_order_relaxed);

    upHistory->clear();
    downHistory->clear();
    dryDelay->clear();
    wowDelay->clear();

    // Nothing of the blocks before the reset carries over, not even in scratch space.
    chunk = {};
}

void CalvoraDsp::setWowFlutter (double value)
{
    // For example, 0.55 gives p = 5.5, i = j = 5 and frac = 0.5, so the taper is 0.149 + 0.139 ·
    // 0.5 = 0.2185. At a 960-sample delay the depth is then about 69.9 samples. A value of 1 or
    // more gives p = 10, and j stops at 9 so that j + 1 stays inside the table, which gives a
    // taper of 1.0. Negative values give 0.
    const double p = value > 1.0 ? 10.0 : 10.0 * std::max (0.0, value);
    const int i = (int) p;
    const int j = std::min (i, 9);
    const double frac = p - std::trunc (p);
    const double taper = POTTAPER[i] + (POTTAPER[j + 1] - POTTAPER[i]) * frac;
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
        case powerParameter:
            powerOn.store (v > 0.5, std::memory_order_relaxed);
            controlTargets[power] = v > 0.5 ? 1.0 : 0.0;
            break;
        case recLevelParameter:
            // At v = 0.5 the record gain is -5 dB, and at v = 1 it is +19 dB.
            controlTargets[recordGain] = levelGain (48.0 * v - 24.0 - 5.0);
            break;
        case pbkLevelParameter:
            // Mirrors the record gain with an opposite sign: v = 0.5 gives -5 dB, and v = 1 gives
            // -29 dB.
            controlTargets[playbackGain] = levelGain (-(48.0 * v - 24.0 + 5.0));
            break;
        case biasParameter:
            biasIndex = choice (2);
            setTape();
            break;
        case tapeSpeedParameter:
            tapeSpeed = choice (1);
            setTape();
            break;
        case tapeTypeParameter:
            tapeType = choice (2);
            setTape();
            break;
        case noiseParameter:
            controlTargets[noiseOn] = v > 0.5 ? 1.0 : 0.0;
            break;
        case wowFlutterParameter:
            setWowFlutter (v);
            break;
        case meterLeftParameter:
            meterModeLeft = choice (1);
            break;
        case meterRightParameter:
            meterModeRight = choice (1);
            break;
        default:
            break;
    }
}

double CalvoraDsp::getMeterValue (int index)
{
    // With the power off, or with an index other than 0 or 1, the meter reads 0.
    if (!powerOn.load (std::memory_order_relaxed) || index < 0 || index > 1)
        return 0.0;
    return std::clamp (meterLevel[index].load (std::memory_order_relaxed), 0.0, 1.0);
}
} // namespace VNT

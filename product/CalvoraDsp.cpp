#include "CalvoraDsp.h"

#include "dsp/SampleRate.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace VNT
{
    namespace
    {
        constexpr double POTTAPER[11] = { 0.0, 0.015, 0.041, 0.077, 0.113, 0.149, 0.288, 0.51, 0.75, 0.91, 1.0 };

        double levelGain (double decibels) { return std::pow (10.0, decibels / 20.0); }

        // A NaN or infinite sample would poison every filter state and delay line for good, so
        // it enters the engine as silence.
        template <typename Sample>
        double finiteOrZero (Sample x) noexcept
        {
            const auto v = (double) x;
            return std::isfinite (v) ? v : 0.0;
        }
    } // namespace

    CalvoraDsp::CalvoraDsp (BaseProcessor* owner)
        : BaseDsp (owner)
    {
        latencySamples = latency;
        dryDelay = new DSP::CircularBuffer();
        applyDefaultParameterState();
    }

    CalvoraDsp::~CalvoraDsp()
    {
        delete dryDelay;
    }

    int CalvoraDsp::numChannels() const noexcept
    {
        return std::clamp (std::min (numInputs, numOutputs), 0, maxChannels);
    }

    void CalvoraDsp::prepareToPlay (double newSampleRate, int newBlockSize, int newNumInputs, int newNumOutputs)
    {
        const bool unchanged = DSP::sameSampleRate (newSampleRate, sampleRate) && newBlockSize == blockSize
                               && newNumInputs == numInputs && newNumOutputs == numOutputs;
        if (! unchanged)
        {
            sampleRate = newSampleRate;
            blockSize = newBlockSize;
            numInputs = newNumInputs;
            numOutputs = newNumOutputs;
            const int nch = numChannels();

            smoothingCoeff = 1.0 - std::exp (-1.0 / (0.05 * sampleRate));
            needsReset = true;

            oversampling = sampleRate < 50000.0 ? 4 : (sampleRate < 100000.0 ? 2 : 1);

            dryDelay = dryDelay->realloc (nch, latency);
            wowDelayLength = (int) (0.01 * oversampling * sampleRate * 0.5);

            applyDefaultParameterState();
        }

        if (! transportRunning || needsReset)
            reset();

        needsReset = false;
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
        std::copy (std::begin (controlTargets), std::end (controlTargets), std::begin (controlValues));
        meterLevel[0] = meterLevel[1] = 0.0;
        dryDelay->clear();
    }

    void CalvoraDsp::setTape()
    {
        controlTargets[speed] = tapeSpeed == 0 ? 0.0 : 1.0;
    }

    void CalvoraDsp::setWowFlutter (double value)
    {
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
        switch (index)
        {
            case 0:
                powerOn = v > 0.5;
                controlTargets[power] = powerOn ? 1.0 : 0.0;
                break;
            case 1:
                controlTargets[recordGain] = levelGain (48.0 * v - 24.0 - 5.0);
                break;
            case 2:
                controlTargets[playbackGain] = levelGain (-(48.0 * v - 24.0 + 5.0));
                break;
            case 3:
                biasIndex = (int) v;
                setTape();
                break;
            case 4:
                tapeSpeed = (int) v;
                setTape();
                break;
            case 5:
                tapeType = (int) v;
                setTape();
                break;
            case 6:
                controlTargets[noiseOn] = v > 0.5 ? 1.0 : 0.0;
                break;
            case 7:
                setWowFlutter (v);
                break;
            case 8:
                meterModeLeft = (int) v;
                break;
            case 9:
                meterModeRight = (int) v;
                break;
            default:
                break;
        }
    }

    template <typename Sample>
    void CalvoraDsp::process (int numFrames, const Sample* const* inputs, Sample* const* outputs) noexcept
    {
        // Until the tape chain is in place the engine passes its dry path: the input delayed by the
        // reported latency, with the controls gliding as they will for the full chain.
        const int nch = numChannels();
        for (int i = 0; i < numFrames; ++i)
        {
            for (int k = 0; k < numControls; ++k)
                controlValues[k] += (controlTargets[k] - controlValues[k]) * smoothingCoeff;

            for (int c = 0; c < nch; ++c)
            {
                outputs[c][i] = (Sample) dryDelay->delay (c, finiteOrZero (inputs[c][i]));
            }
        }
    }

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

    double CalvoraDsp::getMeterValue (int index)
    {
        if (! powerOn || index < 0 || index > 1)
            return 0.0;
        return std::clamp (meterLevel[index], 0.0, 1.0);
    }
} // namespace VNT

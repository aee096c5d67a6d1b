#pragma once

#include "dsp/BaseDsp.h"
#include "dsp/CircularBuffer.h"

namespace VNT
{
    // The tape machine's signal engine.
    class CalvoraDsp : public BaseDsp
    {
    public:
        static constexpr int maxChannels = 8;
        static constexpr int numControls = 42;
        static constexpr int latency = 32;

        // Smoothed control slots. Filter groups hold b0, b1, a1, b2, a2.
        enum Control
        {
            speed = 0,
            power = 1,
            recordGain = 2,
            playbackGain = 3,
            biasAmplitude = 4,
            noiseOn = 5,
            eqHighPass = 6,
            eqPeak1 = 11,
            eqPeak2 = 16,
            eqPeak3 = 21,
            eqHighShelf = 26,
            eqLowPass = 31,
            biasFilter = 36,
            wowDepth = 41
        };

        explicit CalvoraDsp (BaseProcessor* owner = nullptr);
        ~CalvoraDsp() override;

        void prepareToPlay (double newSampleRate, int newBlockSize, int newNumInputs, int newNumOutputs) override;
        void releaseResources() override {}
        void parameterChanged (int index, float value) override;
        void processFloat (int numFrames, const float* const* inputs, float* const* outputs) override;
        void processDouble (int numFrames, const double* const* inputs, double* const* outputs) override;
        void processBypassedFloat (int numFrames, const float* const* inputs, float* const* outputs) override;
        void processBypassedDouble (int numFrames, const double* const* inputs, double* const* outputs) override;
        double getMeterValue (int index) override;

        void setTape();
        void setWowFlutter (double value);

        bool transportRunning = false;
        int oversampling = 1;
        bool needsReset = false;
        bool powerOn = true;
        int biasIndex = 0;
        int tapeType = 2;
        int tapeSpeed = 1;
        int meterModeLeft = 1;
        int meterModeRight = 1;

        double controlTargets[numControls] {};
        double controlValues[numControls] {};
        double smoothingCoeff = 0.0;

        int wowDelayLength = 0;
        double meterLevel[2] {};

        DSP::CircularBuffer* dryDelay = nullptr;

    private:
        int numChannels() const noexcept;
        void applyDefaultParameterState();
        void reset();

        template <typename Sample>
        void process (int numFrames, const Sample* const* inputs, Sample* const* outputs) noexcept;

        template <typename Sample>
        void processBypassed (int numFrames, const Sample* const* inputs, Sample* const* outputs) noexcept;
    };
} // namespace VNT

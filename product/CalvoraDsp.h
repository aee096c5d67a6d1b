#pragma once

#include "dsp/BaseDsp.h"
#include "dsp/CircularBuffer.h"
#include "dsp/Simd.h"

#include <algorithm>

namespace VNT
{
// The tape machine's signal engine: record side, oversampled saturation with wow and flutter,
// playback side, noise and hum, meters and the latency-matched dry and bypass paths.
class CalvoraDsp : public BaseDsp
{
public:
    static constexpr int maxChannels = 8;
    static constexpr int numControls = 42;
    static constexpr int latency = 32;
    static constexpr int maxOversampling = 4;
    static constexpr int upTaps = 33;
    static constexpr int maxDownTaps = 32 * maxOversampling + 1;
    static constexpr int erfTableSize = 2048;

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

    // A sine oscillator stepped in seconds: sin (2 pi frequency t + startPhase), t running from 0
    // by the increment and wrapping at the period. Its accumulator (t) is kept once for all
    // channels: every channel's accumulator starts at zero on the same reset and takes the same
    // steps.
    struct Oscillator
    {
        double increment = 1.0 / 44100.0;
        double period = 1.0;
        double frequency = 1.0;
        double startPhase = 0.0;
        double accumulator = 0.0;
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

    alignas (16) double controlTargets[numControls]{};
    alignas (16) double controlValues[numControls]{};
    double smoothingCoeff = 0.0;

    // Fixed designs, made by prepareToPlay.
    double shaperCoeffs[4]{};
    double shaperLow = 0.0;
    double shaperHigh = 0.0;
    double dcBlocker[5]{};
    double emphasis[5]{};
    double deemphasis[5]{};
    double meterFilter[5]{};
    double upCoeffs[maxOversampling * upTaps]{};
    double downCoeffs[maxDownTaps]{};
    double erfTable[erfTableSize]{};
    double saturationLimit = 16.0;
    double saturationLimitInverse = 0.0625;
    Oscillator humOscillator;
    Oscillator wowLfo[3];
    double noiseFilter[3]{};

    int wowDelayLength = 0;
    double meterLevel[2]{};

    // The chain runs with AVX2 instructions where the processor has them (set at construction);
    // the arithmetic, and so every result, is the same either way.
    bool wideVectors = false;

    DSP::CircularBuffer* upHistory = nullptr;
    DSP::CircularBuffer* downHistory = nullptr;
    DSP::CircularBuffer* dryDelay = nullptr;
    DSP::CircularBuffer* wowDelay = nullptr;

private:
    static constexpr int chunkSize = 32;

    // Per-channel filter states, channels side by side so that channel pairs load as one
    // vector. With an odd channel count, slot nch is a spare lane whose results are never used.
    struct ChannelStates
    {
        alignas (16) double recordDc[maxChannels];
        alignas (16) double emphasis[2][maxChannels];
        alignas (16) double equaliser[5][2][maxChannels];
        alignas (16) double equaliserLowPass[maxChannels];
        alignas (16) double biasPlus[2][maxChannels];
        alignas (16) double biasMinus[2][maxChannels];
        alignas (16) double deemphasis[2][maxChannels];
        alignas (16) double playbackDc[maxChannels];
        alignas (16) double noise[maxChannels];
    };

    // One chunk's intermediate signals, frame by frame with the channels side by side.
    struct Chunk
    {
        alignas (16) double input[chunkSize][maxChannels];
        alignas (16) double dry[chunkSize][maxChannels];
        alignas (16) double record[chunkSize][maxChannels];
        alignas (16) double sub[chunkSize][maxOversampling][maxChannels];
        alignas (16) double decimated[chunkSize][maxChannels];
        alignas (16) double output[chunkSize][maxChannels];
        alignas (16) double meterInput[chunkSize][maxChannels];
        alignas (16) double meterOutput[chunkSize][maxChannels];
        alignas (16) double noise[chunkSize * maxChannels];
        alignas (16) double hum[chunkSize];
        alignas (16) double wowSine[3][chunkSize * maxOversampling]; // the phase, then its sine
        alignas (16) double wowFraction[chunkSize][maxOversampling];
        alignas (16) int wowIndex[chunkSize][maxOversampling];
        // The smoothed controls of each frame, each value in both lanes. While the glide has
        // come to rest only the first row is filled and every frame reads it.
        alignas (16) DSP::Vec2 controls[chunkSize][numControls];
    };

    friend class TapeChain;

    int numChannels() const noexcept { return std::clamp (std::min (numInputs, numOutputs), 0, maxChannels); }
    void applyDefaultParameterState();
    void designFixedFilters();
    void designOversampling();
    void designSaturation();
    void reset();

    template <typename Sample>
    void process (int numFrames, const Sample* const* inputs, Sample* const* outputs) noexcept;
    template <typename Sample>
    void processBypassed (int numFrames, const Sample* const* inputs, Sample* const* outputs) noexcept;
    template <typename Sample>
    void readInput (int count, const Sample* const* inputs, int offset) noexcept;
    template <typename Sample>
    void writeOutput (int count, Sample* const* outputs, int offset) noexcept;
    bool smoothControls (int count) noexcept;

    ChannelStates states{};
    alignas (16) double meterHistory[4][2]{}; // x-1, x-2, y-1, y-2 for left and right
    double speedFactor = 0.0;                 // the one the wow oscillators were last set for

    // The oversampling filters rearranged for the inner loops, taps in the order the mirrored
    // rows are read (oldest first): each interpolator phase's first 32 taps in a row, the taps of
    // the newest sample side by side; the decimator's taps; and the saturation table as
    // (value, step to the next value) pairs.
    alignas (32) double upKernel[maxOversampling][upTaps - 1]{};
    alignas (32) double upNewest[maxOversampling]{};
    alignas (32) double downKernel[maxDownTaps]{};
    alignas (16) double erfSteps[erfTableSize][2]{};

    // The delay rows of the spare lane of an odd channel count; their contents are never used.
    alignas (32) double spareRow[2 * maxDownTaps]{};

    Chunk chunk{};
};
} // namespace VNT

#pragma once

#include "dsp/BaseDsp.h"
#include "dsp/CircularBuffer.h"
#include "tape/MeterNeedles.h"
#include "tape/Oscillator.h"
#include "tape/PlaybackStage.h"
#include "tape/RecordStage.h"
#include "tape/ResampleStage.h"
#include "tape/SaturationStage.h"
#include "tape/TapeChunk.h"
#include "tape/TapeLayout.h"
#include "tape/WowStage.h"

#include <algorithm>
#include <atomic>
#include <memory>

namespace VNT
{
// The tape machine's signal engine: record side, oversampled saturation with wow and flutter,
// playback side, noise and hum, meters and the latency-matched dry and bypass paths. Each stage
// keeps its own state (product/tape); the engine holds the designs they share, the delay lines
// and the control glide, and runs the stages in order. Its sizes and control slot names are those
// of Tape::Layout.
class CalvoraDsp : public BaseDsp, public Tape::Layout
{
public:
    using Oscillator = Tape::Oscillator;

    CalvoraDsp();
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
    // Written by the audio thread, read by the editor's meter timer.
    std::atomic<bool> powerOn{ true };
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
    Oscillator humOscillator;
    Tape::SineSteps humSteps;
    Oscillator wowLfo[3];
    double noiseFilter[3]{};

    int wowDelayLength = 0;

    // The needles' positions: written by the audio thread once a block, read by the editor's.
    std::atomic<double> meterLevel[2]{};
    static_assert (std::atomic<double>::is_always_lock_free, "the audio thread takes no lock");

    // The chain runs with AVX2 instructions where the processor has them (set at construction);
    // the arithmetic, and so every result, is the same either way.
    bool wideVectors = false;

    std::unique_ptr<DSP::CircularBuffer> upHistory;
    std::unique_ptr<DSP::CircularBuffer> downHistory;
    std::unique_ptr<DSP::CircularBuffer> dryDelay;
    std::unique_ptr<DSP::CircularBuffer> wowDelay;

private:
    friend class TapeChain;

    // The channels prepared for, and those a block runs: no more than its arrays hold.
    int preparedChannels() const noexcept { return std::clamp (std::min (numInputs, numOutputs), 0, maxChannels); }
    int numChannels() const noexcept { return std::min (preparedChannels(), std::max (blockChannels, 0)); }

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

    Tape::RecordStage record{};
    Tape::ResampleStage resample{};
    Tape::WowStage wow{};
    Tape::SaturationStage saturation{};
    Tape::PlaybackStage playback{};
    Tape::MeterNeedles needles{};

    // The delay rows of the spare lane of an odd channel count; their contents are never used.
    alignas (32) double spareRow[2 * maxDownTaps]{};

    Tape::Chunk chunk{};
};
} // namespace VNT

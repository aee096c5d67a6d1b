#pragma once

#include <limits>
#include <type_traits>

namespace VNT
{
// The engine behind a processor. The processor forwards preparation, parameter changes and
// audio blocks to it, all on the audio thread (or while the host holds processing stopped);
// the editor polls the meters from the message thread.
class BaseDsp
{
public:
    BaseDsp() = default;
    virtual ~BaseDsp() = default;

    virtual void prepareToPlay (double newSampleRate, int newBlockSize, int newNumInputs, int newNumOutputs) = 0;
    virtual void releaseResources() = 0;
    virtual void parameterChanged (int index, float value) = 0;
    virtual void processFloat (int numFrames, const float* const* inputs, float* const* outputs) = 0;
    virtual void processDouble (int numFrames, const double* const* inputs, double* const* outputs) = 0;
    virtual void processBypassedFloat (int numFrames, const float* const* inputs, float* const* outputs) = 0;
    virtual void processBypassedDouble (int numFrames, const double* const* inputs, double* const* outputs) = 0;
    virtual double getMeterValue (int index) = 0;
    virtual double getHostMeterValue (int index);

    // The processor's way in: a block whose arrays hold `numChannels` channels, which may be
    // fewer than the engine was prepared for. For this one block the engine processes no more
    // channels than that (see blockChannels); otherwise these are the calls above.
    template <typename Sample>
    void processBlock (int numFrames, int numChannels, const Sample* const* inputs, Sample* const* outputs)
    {
        blockChannels = numChannels;
        if constexpr (std::is_same_v<Sample, float>)
            processFloat (numFrames, inputs, outputs);
        else
            processDouble (numFrames, inputs, outputs);
        blockChannels = allChannels;
    }

    template <typename Sample>
    void processBlockBypassed (int numFrames, int numChannels, const Sample* const* inputs, Sample* const* outputs)
    {
        blockChannels = numChannels;
        if constexpr (std::is_same_v<Sample, float>)
            processBypassedFloat (numFrames, inputs, outputs);
        else
            processBypassedDouble (numFrames, inputs, outputs);
        blockChannels = allChannels;
    }

    int latencySamples = 0;
    int blockSize = 0;
    double sampleRate = 0.0;
    int numInputs = 0;
    int numOutputs = 0;

    // The channels the arrays of the block being processed hold: set by processBlock() and
    // processBlockBypassed() for their one block, no limit otherwise. An engine processes at most
    // the smaller of this and its prepared channel count.
    static constexpr int allChannels = std::numeric_limits<int>::max();
    int blockChannels = allChannels;

private:
    BaseDsp (const BaseDsp&) = delete;
    BaseDsp& operator= (const BaseDsp&) = delete;
};
} // namespace VNT

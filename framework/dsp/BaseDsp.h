#pragma once

namespace VNT
{
class BaseProcessor;

// The engine behind a processor. The processor forwards preparation, parameter changes and
// audio blocks to it, all on the audio thread (or while the host holds processing stopped);
// the editor polls the meters from the message thread.
class BaseDsp
{
public:
    explicit BaseDsp (BaseProcessor* owner)
        : processor (owner)
    {
    }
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

    int latencySamples = 0;
    int blockSize = 0;
    double sampleRate = 0.0;
    int numInputs = 0;
    int numOutputs = 0;
    BaseProcessor* processor; // not owned; null for an engine run on its own

private:
    BaseDsp (const BaseDsp&) = delete;
    BaseDsp& operator= (const BaseDsp&) = delete;
};
} // namespace VNT

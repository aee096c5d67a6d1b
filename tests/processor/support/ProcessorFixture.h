#pragma once

#include "CalvoraProcessor.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace VNT::Testing
{
// An engine that records what the processor hands it. It is a CalvoraDsp so that the
// product processor can still tell it about the transport.
struct SpyDsp : CalvoraDsp
{
    struct Change
    {
        int index;
        float value;
    };

    void prepareToPlay (double rate, int block, int ins, int outs) override
    {
        sampleRate = rate;
        blockSize = block;
        numInputs = ins;
        numOutputs = outs;
        ++prepareCalls;
    }
    void releaseResources() override {}
    void parameterChanged (int index, float value) override { changes.push_back ({ index, value }); }
    void processFloat (int, const float* const*, float* const*) override { record(); }
    void processDouble (int, const double* const*, double* const*) override { record(); }
    void processBypassedFloat (int, const float* const*, float* const*) override { record(); }
    void processBypassedDouble (int, const double* const*, double* const*) override { record(); }
    double getMeterValue (int) override { return 0.0; }

    void record();

    std::vector<Change> changes;
    int prepareCalls = 0;
    int processCalls = 0;
    bool flushToZeroSeen = false;
};

// A play head that answers what the test tells it.
struct FakePlayHead : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override
    {
        if (!hasPosition)
            return {};
        PositionInfo info;
        info.setIsPlaying (playing);
        return info;
    }

    bool hasPosition = true;
    bool playing = false;
};

class ProcessorTest : public ::testing::Test
{
protected:
    std::unique_ptr<CalvoraProcessor> processor = std::make_unique<CalvoraProcessor>();

    juce::RangedAudioParameter& parameter (const juce::String& id) { return *processor->parameterState.getParameter (id); }
    float raw (const juce::String& id) { return processor->parameterState.getRawParameterValue (id)->load(); }

    // Swaps the real engine for a spy; the processor owns and deletes it.
    SpyDsp& installSpy()
    {
        auto spy = std::make_unique<SpyDsp>();
        auto& installed = *spy;
        processor->setEngine (std::move (spy));
        return installed;
    }

    void prepare (double rate = 48000.0, int block = 512) { processor->prepareToPlay (rate, block); }

    void processOneBlock (int numSamples = 64)
    {
        juce::AudioBuffer<float> buffer (2, numSamples);
        buffer.clear();
        juce::MidiBuffer midi;
        processor->processBlock (buffer, midi);
    }
};
} // namespace VNT::Testing

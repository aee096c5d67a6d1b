/*
 * Wraps an AudioProcessor for offline measurement. The constructor forces a mono-in, mono-out
 * layout at single precision, prepares the processor and reads its latency once; the destructor
 * releases it. Parameters are found by ID among the processor's ranged parameters, and can be set
 * from host-style text or from a normalised value. process() feeds the input through in blocks,
 * pads it with latency samples of silence and drops the first latency output samples, so output[i]
 * lines up with input[i]. settle() runs silence through that same path.
 */
#include "Probe.h"

#include <stdexcept>

namespace Render::Report
{
Probe::Probe (juce::AudioProcessor& processorToUse, double sampleRateToUse, int blockSizeToUse)
    : processor (processorToUse)
    , sampleRate (sampleRateToUse)
    , blockSize (blockSizeToUse)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (juce::AudioChannelSet::mono());
    layout.outputBuses.add (juce::AudioChannelSet::mono());
    // A processor that rejects the layout leaves the probe unusable, so construction fails with an
    // exception.
    if (!processor.setBusesLayout (layout))
        throw std::runtime_error ("the plug-in refused a mono layout");

    processor.setProcessingPrecision (juce::AudioProcessor::singlePrecision);
    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);
    // Read after prepareToPlay and then held fixed; process() aligns its output with this value.
    latency = processor.getLatencySamples();
}

Probe::~Probe() { processor.releaseResources(); }

juce::RangedAudioParameter& Probe::parameter (const juce::String& id) const
{
    // A linear search runs on every call, and an unknown ID throws.
    for (auto* p : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p); ranged != nullptr && ranged->paramID == id)
            return *ranged;
    throw std::runtime_error ("the plug-in has no parameter \"" + id.toStdString() + "\"");
}

void Probe::setParameterText (const juce::String& id, const juce::String& text)
{
    auto& p = parameter (id);
    p.setValueNotifyingHost (p.getValueForText (text));
}

juce::String Probe::getParameterText (const juce::String& id) const { return parameter (id).getCurrentValueAsText(); }

void Probe::setParameterValue (const juce::String& id, float normalisedValue) { parameter (id).setValueNotifyingHost (normalisedValue); }

float Probe::getParameterValue (const juce::String& id) const { return parameter (id).getValue(); }

void Probe::settle (double seconds)
{
    // At 48000 Hz, the default 0.6 s is 28800 zero samples, and their output is discarded.
    process (std::vector<float> ((size_t) std::lround (seconds * sampleRate)));
}

std::vector<float> Probe::process (const std::vector<float>& input)
{
    // The input followed by `latency` samples of silence that push its last samples out.
    const int total = (int) input.size() + latency;
    std::vector<float> output (input.size());
    juce::AudioBuffer<float> buffer (1, blockSize);
    juce::MidiBuffer midi;

    // With 1000 input samples, a latency of 64 and blocks of 512, total is 1064, run as blocks of
    // 512, 512 and 40. Sample 64 of the first block becomes output[0], and the last block's final
    // sample lands in output[999].
    for (int start = 0; start < total; start += blockSize)
    {
        const int n = std::min (blockSize, total - start);
        // With avoidReallocating, the final short block reuses the same memory; every sample is
        // then overwritten below.
        buffer.setSize (1, n, false, false, true);
        auto* samples = buffer.getWritePointer (0);
        for (int i = 0; i < n; ++i)
        {
            const auto at = (size_t) (start + i);
            samples[i] = at < input.size() ? input[at] : 0.0f;
        }

        // Processes in place, so the same buffer holds the output afterwards; the MIDI buffer
        // stays empty.
        processor.processBlock (buffer, midi);

        for (int i = 0; i < n; ++i)
        {
            const int at = start + i - latency;
            if (at >= 0)
                output[(size_t) at] = samples[i];
        }
    }
    return output;
}
} // namespace Render::Report

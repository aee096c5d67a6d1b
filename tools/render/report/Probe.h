#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

namespace Render::Report
{
// Drives a processor as a host does (mono, float blocks) with test signals, and hands back what
// came out time-aligned with what went in: the processor's latency is compensated.
class Probe
{
public:
    Probe (juce::AudioProcessor& processorToUse, double sampleRateToUse, int blockSizeToUse = 512);
    ~Probe();

    double getSampleRate() const noexcept { return sampleRate; }

    // Sets a parameter from its text, as typed into a host; the change glides in over the next
    // blocks, so call settle() before measuring.
    void setParameterText (const juce::String& id, const juce::String& text);
    juce::String getParameterText (const juce::String& id) const;
    void setParameterValue (const juce::String& id, float normalisedValue);
    float getParameterValue (const juce::String& id) const;

    // Runs silence long enough for every control glide to arrive.
    void settle (double seconds = 0.6);

    // Processes `input` and returns the output sample for each input sample.
    std::vector<float> process (const std::vector<float>& input);

private:
    juce::RangedAudioParameter& parameter (const juce::String& id) const;

    juce::AudioProcessor& processor;
    double sampleRate;
    int blockSize;
    int latency = 0;
};
} // namespace Render::Report

#pragma once

#include "CalvoraDsp.h"
#include "CalvoraParameterIndex.h"
#include "processor/BaseProcessor.h"
#include "processor/ParameterLink.h"

#include <atomic>

namespace VNT
{
// The tape machine's processor. The plug-in formats ship it with its front panel (the plug-in
// entry point adds it); on its own, as the command-line tools and the tests run it, it carries no
// panel code.
class CalvoraProcessor : public BaseProcessor
{
public:
    CalvoraProcessor();
    ~CalvoraProcessor() override;

    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi) override;
    void createParameters() override;
    void createPresets() override;

    // Puts another engine in the real one's place (tests observe the processor through one).
    void setEngine (std::unique_ptr<CalvoraDsp> newEngine);

    std::atomic<bool> transportRunning{ false };
    std::unique_ptr<ParameterLink> levelLink;

private:
    std::unique_ptr<CalvoraDsp> engine;

    void updateTransport();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CalvoraProcessor)
};
} // namespace VNT

/*
 * Declares the plugin's processor. The engine is owned privately and can be replaced through
 * setEngine. Two members are public and shared with the editor: the transport flag, which is
 * written on the audio thread and read by the reels, and the level link, which the level knobs
 * switch on and off.
 */
#pragma once

#include "CalvoraDsp.h"
#include "CalvoraParameterIndex.h"
#include "processor/BaseProcessor.h"
#include "processor/ParameterLink.h"

#include <atomic>

namespace VNT
{
class CalvoraProcessor : public BaseProcessor
{
public:
    CalvoraProcessor();
    ~CalvoraProcessor() override;

    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi) override;
    juce::AudioProcessorEditor* createEditor() override;
    void createParameters() override;
    void createPresets() override;

    // Puts another engine in the real one's place (tests observe the processor through one).
    void setEngine (std::unique_ptr<CalvoraDsp> newEngine);

    // Written in updateTransport on each block and read by each reel's timer to decide whether it
    // turns.
    std::atomic<bool> transportRunning{ false };
    // The two level knobs set its active flag while their right mouse button is held.
    std::unique_ptr<ParameterLink> levelLink;

private:
    std::unique_ptr<CalvoraDsp> engine;

    void updateTransport();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CalvoraProcessor)
};
} // namespace VNT

#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

// Couples two parameters of a tree while active: a movement of one moves the other. It follows
// every change while inactive, so switching it on never makes either parameter jump.
class ParameterLink : public juce::AudioProcessorValueTreeState::Listener
{
public:
    enum Mode
    {
        follow = 0,   // the other takes the same value
        parallel = 1, // the other moves by the same amount
        mirror = 2    // the other moves by the opposite amount
    };

    ParameterLink (juce::AudioProcessorValueTreeState& tree, const juce::String& first, const juce::String& second, int linkMode);
    ~ParameterLink() override;

    void parameterChanged (const juce::String& parameterID, float newValue) override;

    // Touched by automation on the audio thread and by the editor on the message thread.
    std::atomic<bool> updating{ false };
    std::atomic<bool> active{ false };
    juce::AudioProcessorValueTreeState& parameterState;
    juce::String firstId, secondId;
    std::atomic<float> lastValues[2];
    int mode = mirror;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParameterLink)
};

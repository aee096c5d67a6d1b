#pragma once

#include "Preset.h"
#include "dsp/BaseDsp.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>

namespace VNT
{
// What the product tells the framework about itself: shown to hosts, in the editor and in files.
struct ProductInfo
{
    juce::String name;        // "Calvora"
    juce::String version;     // "3.0.0"
    juce::String buildNumber; // "336"
};

// The host-facing processor shared by the maker's plug-ins. It owns the parameter tree, the
// factory presets and the saved state, and forwards all audio work to its engine.
class BaseProcessor : public juce::AudioProcessor
{
public:
    static constexpr int maxParameters = 64;
    static constexpr int maxPresets = 32;

    using ValueToText = std::function<juce::String (float, int)>;
    using TextToValue = std::function<float (const juce::String&)>;

    BaseProcessor (const BusesProperties& buses, ProductInfo info);
    ~BaseProcessor() override;

    //==============================================================================
    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi) override;
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void processBlockBypassed (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi) override;
    bool supportsDoublePrecisionProcessing() const override { return true; }
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock& destination) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    //==============================================================================
    virtual void createParameters() = 0;
    virtual void parameterChanged (int index, float value);
    virtual void createPresets() {}
    virtual void setParameterValue (int index, float value);

    void createFloatParameter (int index, const juce::String& name, float defaultValue, ValueToText valueToText, TextToValue textToValue, int isMeta);
    void createChoicesParameter (int index, const juce::String& name, const juce::StringArray& choices, int defaultIndex);
    void updateParameters() noexcept;

    // Lets the next program change through even before the first block (a host's first program
    // change before any audio is otherwise ignored).
    void acceptProgramChanges() noexcept { ignoreProgramChange.store (false, std::memory_order_relaxed); }

    //==============================================================================
    const ProductInfo product;
    // Written by the audio thread and by host threads; a stale read delays a program change or a
    // full parameter update by one block at most.
    std::atomic<bool> ignoreProgramChange{ true };
    std::atomic<bool> forceParameterUpdate{ false };
    std::atomic<float>* rawParameterValues[maxParameters]{};
    float sentParameterValues[maxParameters]{};
    int numParameters = 0;
    Preset presets[maxPresets];
    int numPresets = 0;
    int currentProgram = 0;
    BaseDsp* dsp = nullptr;
    juce::AudioProcessorValueTreeState parameterState;
    juce::String parameterIds[maxParameters];
    std::atomic<double> preparedSampleRate{ 0.0 };
    std::atomic<int> preparedBlockSize{ 0 };
    std::atomic<int> preparedNumInputs{ 0 };
    std::atomic<int> preparedNumOutputs{ 0 };

    // Tells the host every parameter's value, where the plug-in format needs telling (LV2): after
    // preparation and after a restored state.
    void announceParameterValues();

protected:
    // Gives the tree its state; call once every parameter exists.
    void initialiseState (const juce::Identifier& stateType);

private:
    template <typename Sample>
    void processBlockImpl (juce::AudioBuffer<Sample>& buffer);
    template <typename Sample>
    void processBlockBypassedImpl (juce::AudioBuffer<Sample>& buffer, juce::MidiBuffer& midi);

    void addParameter (int index, std::unique_ptr<juce::RangedAudioParameter> parameter, float sentValue);
    juce::RangedAudioParameter* parameterAt (int index) const;
    int clampedProgram (int index) const noexcept;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BaseProcessor)
};
} // namespace VNT

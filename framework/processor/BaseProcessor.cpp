#include "BaseProcessor.h"

#include "XmlText.h"

#include "dsp/SampleRate.h"

namespace VNT
{
BaseProcessor::BaseProcessor (const BusesProperties& buses, ProductInfo info)
    : juce::AudioProcessor (buses)
    , product (std::move (info))
    , parameterState (*this, nullptr)
{
}

BaseProcessor::~BaseProcessor() = default;

const juce::String BaseProcessor::getName() const
{
    return product.name;
}

void BaseProcessor::initialiseState (const juce::Identifier& stateType)
{
    parameterState.state = juce::ValueTree (stateType);
}

//==============================================================================
void BaseProcessor::prepareToPlay (double sampleRate, int maximumBlockSize)
{
    const double old = preparedSampleRate.load();
    const int inputs = getTotalNumInputChannels();
    const int outputs = getTotalNumOutputChannels();

    if (juce::exactlyEqual (old, 0.0))
        ignoreProgramChange.store (true, std::memory_order_relaxed);
    else if (!DSP::sameSampleRate (old, sampleRate) || maximumBlockSize != preparedBlockSize.load()
             || inputs != preparedNumInputs.load() || outputs != preparedNumOutputs.load())
        forceParameterUpdate.store (true, std::memory_order_relaxed);

    preparedSampleRate = sampleRate;
    preparedBlockSize = maximumBlockSize;
    preparedNumInputs = inputs;
    preparedNumOutputs = outputs;

    dsp->prepareToPlay (sampleRate, maximumBlockSize, inputs, outputs);

    if (dsp->latencySamples != getLatencySamples())
        setLatencySamples (dsp->latencySamples);

    announceParameterValues();
}

// An LV2 host learns a parameter's value only from the plug-in's messages, and JUCE's LV2 wrapper
// sends one only for a parameter that has changed since: without this, a host shows every value
// as unknown (0) until it is moved. Other formats read the values themselves.
void BaseProcessor::announceParameterValues()
{
    if (wrapperType != juce::AudioProcessor::wrapperType_LV2)
        return;
    for (auto* parameter : getParameters())
        parameter->sendValueChangedMessageToListeners (parameter->getValue());
}

// The Linux and Windows plug-in wrappers make no promise about denormals, and the engine's
// recursive filters slow to a crawl on them, so every block runs with flush-to-zero set.
template <typename Sample>
void BaseProcessor::processBlockImpl (juce::AudioBuffer<Sample>& buffer)
{
    const juce::ScopedNoDenormals noDenormals;
    ignoreProgramChange.store (false, std::memory_order_relaxed);
    updateParameters();

    auto* const* channels = buffer.getArrayOfWritePointers();
    dsp->processBlock (buffer.getNumSamples(), buffer.getNumChannels(), channels, channels);
}

// Before the first preparation there is no latency to match, and JUCE's default applies.
template <typename Sample>
void BaseProcessor::processBlockBypassedImpl (juce::AudioBuffer<Sample>& buffer, juce::MidiBuffer& midi)
{
    if (getLatencySamples() == 0)
    {
        juce::AudioProcessor::processBlockBypassed (buffer, midi);
        return;
    }

    const juce::ScopedNoDenormals noDenormals;
    auto* const* channels = buffer.getArrayOfWritePointers();
    dsp->processBlockBypassed (buffer.getNumSamples(), buffer.getNumChannels(), channels, channels);
}

void BaseProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) { processBlockImpl (buffer); }
void BaseProcessor::processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer&) { processBlockImpl (buffer); }
void BaseProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) { processBlockBypassedImpl (buffer, midi); }
void BaseProcessor::processBlockBypassed (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi) { processBlockBypassedImpl (buffer, midi); }

bool BaseProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto& in = layouts.getMainInputChannelSet();
    const auto& out = layouts.getMainOutputChannelSet();
    return !in.isDisabled() && !out.isDisabled() && in.size() <= 2 && out.size() <= 2 && in == out;
}

juce::AudioProcessorEditor* BaseProcessor::createEditor()
{
    return new juce::GenericAudioProcessorEditor (*this);
}

//==============================================================================
void BaseProcessor::addParameter (int index, std::unique_ptr<juce::RangedAudioParameter> parameter, float sentValue)
{
    const auto id = parameter->paramID;
    parameterState.createAndAddParameter (std::move (parameter));
    rawParameterValues[index] = parameterState.getRawParameterValue (id);
    sentParameterValues[index] = sentValue;
    parameterIds[index] = id;
    ++numParameters;
}

void BaseProcessor::createFloatParameter (int index, const juce::String& name, float defaultValue, ValueToText valueToText, TextToValue textToValue, int isMeta)
{
    auto attributes = juce::AudioParameterFloatAttributes()
                          .withStringFromValueFunction (std::move (valueToText))
                          .withValueFromStringFunction (std::move (textToValue))
                          .withMeta (isMeta != 0);
    addParameter (index,
                  std::make_unique<juce::AudioParameterFloat> (juce::ParameterID{ name, 1 },
                                                               name,
                                                               juce::NormalisableRange<float> (0.0f, 1.0f),
                                                               defaultValue,
                                                               attributes),
                  defaultValue);
}

void BaseProcessor::createChoicesParameter (int index, const juce::String& name, const juce::StringArray& choices, int defaultIndex)
{
    addParameter (index,
                  std::make_unique<juce::AudioParameterChoice> (juce::ParameterID{ name, 1 }, name, choices, defaultIndex),
                  (float) defaultIndex);
}

juce::RangedAudioParameter* BaseProcessor::parameterAt (int index) const
{
    return parameterState.getParameter (parameterIds[index]);
}

void BaseProcessor::updateParameters() noexcept
{
    const bool force = forceParameterUpdate.exchange (false, std::memory_order_relaxed);
    for (int i = 0; i < numParameters; ++i)
    {
        const float a = rawParameterValues[i]->load (std::memory_order_relaxed);
        if (force || std::abs (sentParameterValues[i] - a) >= 0.0001f)
        {
            sentParameterValues[i] = a;
            dsp->parameterChanged (i, a);
            parameterChanged (i, a);
        }
    }
}

void BaseProcessor::parameterChanged (int, float) {}

void BaseProcessor::setParameterValue (int index, float value)
{
    if (auto* parameter = parameterAt (index))
    {
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (value);
        parameter->endChangeGesture();
    }
}

//==============================================================================
int BaseProcessor::clampedProgram (int index) const noexcept
{
    return index >= numPresets ? numPresets - 1 : std::max (index, 0);
}

int BaseProcessor::getNumPrograms()
{
    return numPresets;
}

int BaseProcessor::getCurrentProgram()
{
    return currentProgram;
}

void BaseProcessor::setCurrentProgram (int index)
{
    if (!ignoreProgramChange.load (std::memory_order_relaxed) && numPresets > 0)
    {
        currentProgram = clampedProgram (index);
        const auto& preset = presets[currentProgram];

        for (int k = 0; k < preset.numValues; ++k)
            if (auto* parameter = parameterAt (k))
                parameter->setValueNotifyingHost (preset.values[k]);
    }

    ignoreProgramChange.store (false, std::memory_order_relaxed);
}

const juce::String BaseProcessor::getProgramName (int index)
{
    return numPresets > 0 ? presets[clampedProgram (index)].name : juce::String();
}

//==============================================================================
namespace
{
    // XML allows an attribute once per element. JUCE's reader keeps every copy, and the tree made
    // from such an element saves a different document than it was read from (the parameter that
    // the first "id" names would be saved under the last one), so such text counts as unparsable.
    bool repeatsAnAttribute (const juce::XmlElement& element)
    {
        juce::StringArray names;
        for (int i = 0; i < element.getNumAttributes(); ++i)
            names.add (element.getAttributeName (i));
        names.sort (false);
        for (int i = 1; i < names.size(); ++i)
            if (names[i] == names[i - 1])
                return true;

        for (const auto* child : element.getChildIterator())
            if (repeatsAnAttribute (*child))
                return true;
        return false;
    }
} // namespace

void BaseProcessor::getStateInformation (juce::MemoryBlock& destination)
{
    const auto state = parameterState.copyState();
    if (const auto xml = state.createXml())
        copyXmlToBinary (*xml, destination);
}

void BaseProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // Text that does not decode as UTF-8 is ignored like text that does not parse: JUCE's reader
    // would keep the stray bytes, and the tree would save other text than it was given. So is
    // text with an instruction inside an element, on which JUCE's reader would never return.
    if (sizeInBytes > 8)
    {
        const auto length = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));
        if (length > 0 && !isReadableXmlText (static_cast<const char*> (data) + 8, (size_t) std::min (sizeInBytes - 8, length)))
            return;
    }

    const auto xml = getXmlFromBinary (data, sizeInBytes);
    // The root tag is matched without regard to case (JUCE's hasTagName would, but asserts on it).
    if (xml == nullptr || repeatsAnAttribute (*xml) || !xml->getTagName().equalsIgnoreCase (parameterState.state.getType().toString()))
        return;

    // The root tag was matched without regard to case; the tree keeps its own type.
    juce::ValueTree newState (parameterState.state.getType());
    newState.copyPropertiesAndChildrenFrom (juce::ValueTree::fromXml (*xml), nullptr);

    // A parameter that the blob does not name keeps its current value: give it a child that
    // says so, appended at the end in the tree's own (ID) order, before the tree reconnects
    // its parameters. Left to itself the tree would reset such a parameter to its default.
    juce::StringArray missing;
    for (int i = 0; i < numParameters; ++i)
        if (!newState.getChildWithProperty ("id", parameterIds[i]).isValid())
            missing.add (parameterIds[i]);
    std::sort (missing.begin(), missing.end(), [] (const juce::String& a, const juce::String& b)
               { return a.compare (b) < 0; });

    for (const auto& id : missing)
    {
        juce::ValueTree child ("PARAM");
        child.setProperty ("id", id, nullptr);
        child.setProperty ("value", parameterState.getRawParameterValue (id)->load(), nullptr);
        newState.appendChild (child, nullptr);
    }

    parameterState.replaceState (newState);
    announceParameterValues();
}
} // namespace VNT

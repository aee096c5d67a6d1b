#include "CalvoraProcessor.h"
#include "FuzzCheck.h"
#include "processor/XmlText.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <set>

// setStateInformation with any bytes: no crash and no read outside the data; a blob that the
// state format ignores (too short, another magic number, a length of zero or less, text that is
// not UTF-8 or not XML, an instruction inside an element, an element naming an attribute twice,
// another root tag) leaves the saved state byte for byte as it was; any other leaves every
// parameter inside its range, and what the processor then saves restores into a new instance as
// the same values.

namespace
{
using VNT::CalvoraProcessor;

juce::MemoryBlock stateOf (juce::AudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

// Text in which an element names an attribute twice is not XML.
bool repeatsAnAttribute (const juce::XmlElement& element)
{
    std::set<juce::String> names;
    for (int i = 0; i < element.getNumAttributes(); ++i)
        if (!names.insert (element.getAttributeName (i)).second)
            return true;
    for (const auto* child : element.getChildIterator())
        if (repeatsAnAttribute (*child))
            return true;
    return false;
}

bool ignoredByTheFormat (const std::uint8_t* data, std::size_t size)
{
    if (size <= 8)
        return true;
    std::uint32_t magic = 0;
    std::int32_t length = 0;
    std::memcpy (&magic, data, 4);
    std::memcpy (&length, data + 4, 4);
    if (juce::ByteOrder::swapIfBigEndian (magic) != 0x21324356u || juce::ByteOrder::swapIfBigEndian (length) <= 0)
        return true;
    const auto textLength = std::min<std::size_t> (size - 8, (std::size_t) juce::ByteOrder::swapIfBigEndian (length));
    if (!VNT::isReadableXmlText (reinterpret_cast<const char*> (data) + 8, textLength))
        return true;
    const auto xml = juce::AudioProcessor::getXmlFromBinary (data, (int) size);
    return xml == nullptr || repeatsAnAttribute (*xml) || !xml->getTagName().equalsIgnoreCase ("OK");
}

void checkRanges (CalvoraProcessor& processor)
{
    for (int i = 0; i < processor.numParameters; ++i)
    {
        auto* parameter = processor.parameterState.getParameter (processor.parameterIds[i]);
        const float raw = processor.rawParameterValues[i]->load();
        const auto& range = parameter->getNormalisableRange();
        CALVORA_FUZZ_CHECK (std::isfinite (raw));
        CALVORA_FUZZ_CHECK (raw >= range.start && raw <= range.end);
        const float normalised = parameter->getValue();
        CALVORA_FUZZ_CHECK (normalised >= 0.0f && normalised <= 1.0f);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    // JUCE stays up until the process ends: shutting it down from a static's destructor, after
    // other statics are gone, would crash on the way out.
    [[maybe_unused]] static const bool juceInitialised = []
    {
        juce::initialiseJuce_GUI();
        return true;
    }();
    if (size > (std::size_t) std::numeric_limits<int>::max())
        return 0;

    // Every parameter away from its default first: a restore that fell back to defaults would
    // otherwise go unseen.
    CalvoraProcessor processor;
    for (auto* parameter : processor.getParameters())
        parameter->setValueNotifyingHost (parameter->getDefaultValue() > 0.5f ? 0.2f : 0.8f);
    const auto before = stateOf (processor);

    processor.setStateInformation (data, (int) size);
    checkRanges (processor);

    const auto after = stateOf (processor);
    if (ignoredByTheFormat (data, size))
    {
        CALVORA_FUZZ_CHECK (after == before);
        return 0;
    }

    CalvoraProcessor restored;
    restored.setStateInformation (after.getData(), (int) after.getSize());
    for (int i = 0; i < processor.numParameters; ++i)
        if (!juce::approximatelyEqual (restored.rawParameterValues[i]->load(), processor.rawParameterValues[i]->load()))
        {
            std::fprintf (stderr, "%s: %g restored as %g\nsaved: %s\n", processor.parameterIds[i].toRawUTF8(), (double) processor.rawParameterValues[i]->load(), (double) restored.rawParameterValues[i]->load(), juce::String::fromUTF8 ((const char*) after.getData() + 8, (int) after.getSize() - 9).toRawUTF8());
            CALVORA_FUZZ_CHECK (false);
        }
    return 0;
}

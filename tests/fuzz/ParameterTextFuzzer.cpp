#include "CalvoraProcessor.h"
#include "FuzzCheck.h"
#include "ParameterText.h"
#include "processor/Utf8.h"

#include <cmath>
#include <cstdint>

// Any text typed into any parameter: no crash, and a value always inside the parameter's range.
// The text the parameter shows for that value reads back as the same text.

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    // Made once and never destroyed: JUCE stays up until the process ends (shutting it down from
    // a static's destructor, after other statics are gone, crashes on the way out).
    static auto& processor = []() -> VNT::CalvoraProcessor&
    {
        juce::initialiseJuce_GUI();
        return *new VNT::CalvoraProcessor();
    }();

    // Text arrives from a host as Unicode; bytes that are not UTF-8 never become a string.
    const auto length = std::min<std::size_t> (size, 4096);
    if (!VNT::isWellFormedUtf8 (reinterpret_cast<const char*> (data), length))
        return 0;
    const auto text = juce::String::fromUTF8 (reinterpret_cast<const char*> (data), (int) length);

    const float level = VNT::ParameterText::textToLevel (text);
    CALVORA_FUZZ_CHECK (level >= 0.0f && level <= 1.0f);
    const float wow = VNT::ParameterText::textToWow (text);
    CALVORA_FUZZ_CHECK (wow >= 0.0f && wow <= 1.0f);

    for (auto* parameter : processor.getParameters())
    {
        const float value = parameter->getValueForText (text);
        CALVORA_FUZZ_CHECK (value >= 0.0f && value <= 1.0f);

        const auto shown = parameter->getText (value, 0);
        CALVORA_FUZZ_CHECK (parameter->getText (parameter->getValueForText (shown), 0) == shown);
    }
    return 0;
}

#include "ParameterText.h"

#include <cmath>
#include <cstdlib>

namespace VNT::ParameterText
{
namespace
{
    // Tenths as text with one decimal: 0 -> "0.0", -5 -> "-0.5", 240 -> "24.0".
    juce::String tenthsToText (double tenths)
    {
        const auto t = (long long) std::round (tenths); // halves away from zero
        auto digits = juce::String (std::llabs (t)).paddedLeft ('0', 2);
        digits = digits.dropLastCharacters (1) + "." + digits.getLastCharacters (1);
        if (t < 0)
            digits = "-" + digits;
        return digits.substring (0, 5);
    }

    // The number at the start of the text, read independently of the host's locale; anything
    // after it (a unit) is ignored, and text without a number reads as 0. Infinite values are
    // kept so that they clamp to the range's ends.
    double leadingNumber (const juce::String& text)
    {
        const double x = text.getDoubleValue();
        return std::isnan (x) ? 0.0 : x;
    }
} // namespace

juce::String levelToText (float value, int)
{
    const double d = 48.0 * (double) value - 24.0;
    return tenthsToText (10.0 * d) + " dB";
}

float textToLevel (const juce::String& text)
{
    return (float) juce::jlimit (0.0, 1.0, (leadingNumber (text) + 24.0) / 48.0);
}

juce::String wowToText (float value, int)
{
    const float position = 10.0f * value;
    return tenthsToText (10.0 * (double) position);
}

float textToWow (const juce::String& text)
{
    return juce::jlimit (0.0f, 1.0f, (float) leadingNumber (text) * 0.1f);
}
} // namespace VNT::ParameterText

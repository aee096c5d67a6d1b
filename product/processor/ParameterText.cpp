#include "ParameterText.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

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

    // JUCE's reader counts an exponent in an int, which ten digits overflow ("1e7777777777" could
    // read as 0). Past four digits any exponent already makes the number infinite or zero, so a
    // longer one is cut to 9999 before the reader sees it.
    juce::String withExponentCapped (const juce::String& text)
    {
        auto p = text.getCharPointer();
        int index = 0;
        const auto skip = [&] (const char* characters)
        {
            while (!p.isEmpty() && *p < 128 && std::strchr (characters, (int) *p) != nullptr)
            {
                ++p;
                ++index;
            }
        };
        const auto skipOne = [&] (juce::juce_wchar a, juce::juce_wchar b)
        {
            if (*p == a || *p == b)
            {
                ++p;
                ++index;
            }
        };
        while (juce::CharacterFunctions::isWhitespace (*p))
        {
            ++p;
            ++index;
        }
        skipOne ('+', '-');
        skip ("0123456789");
        skipOne ('.', '.');
        skip ("0123456789");
        if (*p != 'e' && *p != 'E')
            return text;
        skipOne ('e', 'E');
        skipOne ('+', '-');
        const int digits = index;
        skip ("0");
        const int significant = index;
        skip ("0123456789");
        if (index - significant <= 4)
            return text;
        return text.substring (0, digits) + "9999" + text.substring (index);
    }

    // The number at the start of the text, read independently of the host's locale; anything
    // after it (a unit) is ignored, and text without a number reads as 0. Infinite values are
    // kept so that they clamp to the range's ends.
    double leadingNumber (const juce::String& text)
    {
        const double x = withExponentCapped (text).getDoubleValue();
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

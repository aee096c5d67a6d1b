#pragma once

#include <juce_core/juce_core.h>

namespace VNT::ParameterText
{
// "Rec Level" and "Pbk Level": 0..1 shown as -24.0 dB .. 24.0 dB.
juce::String levelToText (float value, int maximumLength);
float textToLevel (const juce::String& text);

// "Wow Flutter": 0..1 shown as 0.0 .. 10.0.
juce::String wowToText (float value, int maximumLength);
float textToWow (const juce::String& text);
} // namespace VNT::ParameterText

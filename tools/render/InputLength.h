#pragma once

#include <juce_core/juce_core.h>

namespace Render
{
// How many bytes of sample data a WAV or AIFF file lacks against the length its header gives
// (an interrupted copy); 0 for a complete file or one of another kind.
juce::int64 missingDataBytes (const juce::File& file);
} // namespace Render

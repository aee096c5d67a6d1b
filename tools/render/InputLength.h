#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

namespace Render
{
// What a file cut short (an interrupted copy) lacks against the length its header gives, in the
// words of the error ("its sample data ends ... before the length its header gives"); empty for a
// complete file, one whose header leaves the length open, or a kind whose length comes from the
// data itself (Ogg Vorbis takes it from its last complete page, so a cut file is simply shorter).
juce::String describeMissingData (const juce::File& file, const juce::AudioFormatReader& reader);
} // namespace Render

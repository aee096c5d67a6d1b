#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace Render
{
// A few bars of drums, bass and chords, synthesised (the same every time), for hearing what the
// machine does without having to bring a recording.
juce::AudioBuffer<float> makeDemoSignal (double sampleRate, double seconds);
} // namespace Render

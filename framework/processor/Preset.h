#pragma once

#include <juce_core/juce_core.h>

namespace VNT
{
// A factory preset: normalised values for the first numValues parameters.
struct Preset
{
    static constexpr int maxValues = 64;

    int index = 0;
    juce::String name;
    float values[maxValues]{};
    int numValues = 0;
};
} // namespace VNT

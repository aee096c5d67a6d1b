#pragma once

#include <juce_graphics/juce_graphics.h>

namespace Artwork
{
// The product's typeface, Source Sans, in the weights the artwork uses. Texts are drawn as
// outlines, so they scale with the picture like every other shape.
enum class Weight
{
    light,
    regular,
    semibold,
    bold
};

class Typography
{
public:
    // Loads the weights from the folder holding the typeface's OpenType files.
    static bool load (const juce::File& folder);

    // Uses one typeface file for every weight: enough for captions on review sheets.
    static bool loadRegular (const juce::MemoryBlock& fontFile);

    // A font of the given cap-to-descender height in layout units; tracking adds space between
    // letters, as a fraction of the height.
    static juce::Font font (Weight, float height, float tracking = 0.0f);

    // A line of text as an outline, placed by its justification relative to the point: the
    // vertical anchor is the baseline unless the justification asks for the centre.
    static juce::Path line (const juce::String& text, const juce::Font&, juce::Point<float> anchor, juce::Justification);

    // Text set along a circle around the centre, its middle at the given angle (radians,
    // clockwise from twelve o'clock); on the lower half it reads left to right from outside.
    static juce::Path arc (const juce::String& text, const juce::Font&, juce::Point<float> centre, float radius, float angle);

    static float width (const juce::String& text, const juce::Font&);
};
} // namespace Artwork

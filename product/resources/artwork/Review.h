#pragma once

#include <juce_graphics/juce_graphics.h>

namespace Artwork
{
// Writes the review material from the pictures as embedded: a contact sheet of every picture
// with its frames tiled, and the full and compact panels with every control's first frame,
// the reels and the bar put in place.
bool writeReview (const juce::File& commonFolder, const juce::File& productFolder, const juce::File& output);
} // namespace Artwork

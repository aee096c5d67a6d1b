#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace VNT
{
// Draws the part `source` of `picture` scaled into `destination` (in the component's own
// coordinates), as Graphics::drawImage would. The scaled copy is made once for the window's real
// pixel size and kept for every editor of the process, so a repaint is a plain copy of pixels
// instead of a resampling of the large picture.
void drawPicturePart (juce::Graphics& g, const juce::Image& picture, juce::Rectangle<int> source, juce::Rectangle<float> destination);

// trunc ((count - 1) / (maximum - minimum) * (value - minimum)): which of `count` frames or
// positions a value selects, kept inside 0 to count - 1.
int frameForValue (int count, double minimum, double maximum, double value) noexcept;

// Frame `frame` of column `column` of a film strip whose frames are frameWidth x frameHeight,
// drawn over the whole of `destination`.
void drawFrame (juce::Graphics& g, const juce::Image& strip, int frameWidth, int frameHeight, int frame, int column, juce::Rectangle<int> destination);
} // namespace VNT

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace VNT
{
// Draws the part `source` of `picture` scaled into `destination` (in the component's own
// coordinates), as Graphics::drawImage would. The scaled copy is made once for the window's real
// pixel size and kept for every editor of the process, so a repaint is a plain copy of pixels
// instead of a resampling of the large picture.
void drawPicturePart (juce::Graphics& g, const juce::Image& picture, juce::Rectangle<int> source, juce::Rectangle<float> destination);

// A picture behind a widget: `area` is where it lies, in the widget's own coordinates.
struct Backdrop
{
    juce::Image picture;
    juce::Rectangle<float> area;
};

// As drawFrame, but over the part of `backdrop` behind the widget, which lets a widget that
// changes often be opaque: one copy of prepared pixels per paint, nothing blended and nothing
// behind it painted. The result is the same as painting the backdrop and then the frame.
void drawFrameOnBackdrop (juce::Graphics& g, const juce::Image& strip, int frameWidth, int frameHeight, int frame, int column, juce::Rectangle<int> destination, const Backdrop& backdrop);

// The smallest rectangle of a frame holding all its visible (not fully clear) pixels, in the
// frame's own pixels.
juce::Rectangle<int> visibleBounds (const juce::Image& strip, juce::Rectangle<int> frame);

// trunc ((count - 1) / (maximum - minimum) * (value - minimum)): which of `count` frames or
// positions a value selects, kept inside 0 to count - 1.
int frameForValue (int count, double minimum, double maximum, double value) noexcept;

// Frame `frame` of column `column` of a film strip whose frames are frameWidth x frameHeight,
// drawn over the whole of `destination`.
void drawFrame (juce::Graphics& g, const juce::Image& strip, int frameWidth, int frameHeight, int frame, int column, juce::Rectangle<int> destination);
} // namespace VNT

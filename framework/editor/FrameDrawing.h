#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace VNT
{
// Draws the part `source` of `picture` scaled into `destination` (in the component's own
// coordinates), as Graphics::drawImage would. The scaled copy is made once for the window's real
// pixel size and kept for every editor of the process, so a repaint is a plain copy of pixels
// instead of a resampling of the large picture.
void drawPicturePart (juce::Graphics& g, const juce::Image& picture, juce::Rectangle<int> source, juce::Rectangle<float> destination);

// Draws a picture that `make` prepares at the window's pixel size (the size it is given, and the
// window's pixels per component pixel), kept under `key` (which must name everything that decides
// its pixels, the size aside) among the prepared copies of the process.
using PictureMaker = std::function<juce::Image (int width, int height, float scale)>;
void drawPrepared (juce::Graphics& g, const juce::String& key, juce::Rectangle<int> destination, const PictureMaker& make);

// `picture` resampled to width x height (the picture itself when that is its size).
juce::Image scaledTo (const juce::Image& picture, int width, int height);

// A picture behind a widget: `area` is where it lies, in the widget's own coordinates.
struct Backdrop
{
    juce::Image picture;
    juce::Rectangle<float> area;
};

// `frame` drawn over the part of `backdrop` behind a widget, made at width x height pixels and
// `scale` pixels per widget pixel: the same as painting the backdrop and then the frame, as one
// opaque picture.
juce::Image compositeOnBackdrop (const juce::Image& frame, const Backdrop& backdrop, int width, int height, float scale);

// Releases every prepared copy (when the last editor closes).
void releasePreparedCopies();

// The smallest rectangle of a picture holding all its visible (not fully clear) pixels.
juce::Rectangle<int> visibleBounds (const juce::Image& picture);

// trunc ((count - 1) / (maximum - minimum) * (value - minimum)): which of `count` frames or
// positions a value selects, kept inside 0 to count - 1.
int frameForValue (int count, double minimum, double maximum, double value) noexcept;
} // namespace VNT

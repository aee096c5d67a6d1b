#pragma once

#include "Canvas.h"

#include <functional>

namespace Artwork
{
// A soft shadow of a shape, cast onto whatever is already drawn (only inside the clip, when one
// is given). Offset and blur are in layout units; the blur is a Gaussian of that deviation.
void dropShadow (Canvas&, const juce::Path& shape, juce::Point<float> offset, float blur, juce::Colour, const juce::Path* clip = nullptr);

// The shadow a shape's rim casts inside the shape, as on a recess.
void innerShadow (Canvas&, const juce::Path& shape, juce::Point<float> offset, float blur, juce::Colour);

// Light spilling around a shape (a lit lamp, a backlit window).
void glow (Canvas&, const juce::Path& shape, float blur, juce::Colour);

// Fills a shape pixel by pixel from a function of the position in layout units: the finishes
// that gradients cannot express, such as spun or brushed metal.
using Shader = std::function<juce::Colour (float x, float y)>;
void shade (Canvas&, const juce::Path& shape, const Shader&);
} // namespace Artwork

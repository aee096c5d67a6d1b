/*
 * Implements value meters that clamp what they are given and repaint only when the picture
 * changes. Meter::setValue stores the clamped value and asks the virtual looksDifferentFrom, which
 * ImageMeter overrides to compare film-strip frames.
 */
#include "Meter.h"

namespace VNT
{
Meter::~Meter() = default;

void Meter::setValue (double v)
{
    // A new value that is nearly equal to the stored one returns early, so tiny jitter is never
    // stored or repainted.
    if (juce::approximatelyEqual (value, v))
        return;

    const double previous = value;
    value = std::isnan (v) ? 0.0 : juce::jlimit (0.0, 1.0, v);
    if (looksDifferentFrom (previous))
        repaint();
}

bool Meter::looksDifferentFrom (double previous) const
{
    return !juce::exactlyEqual (previous, value);
}

ImageMeter::ImageMeter (const juce::String& imageName, juce::Point<int> topLeft)
    : strip (imageName, numFrames)
{
    setBounds (topLeft.x, topLeft.y, 135, 70);
}

ImageMeter::~ImageMeter() = default;

void ImageMeter::setInverted (bool shouldBeInverted)
{
    if (shouldBeInverted != inverted)
    {
        inverted = shouldBeInverted;
        repaint();
    }
}

int ImageMeter::frameFor (double v) const noexcept
{
    // For example, 0.505 gives trunc (100 * 0.505), which is frame 50, and inverted it stays 50;
    // 0.2 gives frame 20, and inverted it shows frame 80.
    const int f = juce::jlimit (0, numFrames - 1, (int) ((float) (numFrames - 1) * v));
    return inverted ? numFrames - 1 - f : f;
}

int ImageMeter::getFrameIndex() const noexcept
{
    return frameFor (value);
}

// The needle moves in frames: a level that stays within one frame draws the same picture.
bool ImageMeter::looksDifferentFrom (double previous) const
{
    return frameFor (previous) != frameFor (value);
}

void ImageMeter::paint (juce::Graphics& g)
{
    strip.draw (g, getFrameIndex(), 0, getLocalBounds());
}
} // namespace VNT

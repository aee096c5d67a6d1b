/*
 * Implements the strip-drawn push button, which picks a frame by pressed state and draws it
 * through the shared scaled-copy cache, and the invisible button, which draws nothing.
 */
#include "Buttons.h"

#include "FrameDrawing.h"

namespace VNT
{
ImageButton::ImageButton (juce::Image picture, int frames, juce::Rectangle<int> bounds)
    : juce::Button ("ImageButton")
{
    setBounds (bounds);
    setImage (std::move (picture), frames);
}

ImageButton::~ImageButton() = default;

void ImageButton::setImage (juce::Image picture, int n)
{
    image = std::move (picture);
    // Guards against zero frames. A 54-high picture with 2 frames gives 27-high frames.
    numFrames = juce::jmax (1, n);
    frameHeight = image.getHeight() / numFrames;
    frameWidth = image.getWidth();
    repaint();
}

void ImageButton::paintButton (juce::Graphics& g, bool, bool shouldDrawButtonAsDown)
{
    // Index 0 is the up look and 1 the held-down look; each maps to a frame row.
    const int frame = frameForState[shouldDrawButtonAsDown ? 1 : 0];
    drawPicturePart (g, image, { 0, frame * frameHeight, frameWidth, frameHeight }, getLocalBounds().toFloat());
}

TransparentButton::TransparentButton()
    : juce::Button ("TransparentButton")
{
}

TransparentButton::~TransparentButton() = default;
} // namespace VNT

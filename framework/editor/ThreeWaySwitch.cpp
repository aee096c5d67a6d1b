#include "ThreeWaySwitch.h"

#include "FrameDrawing.h"
#include "Pictures.h"

namespace VNT
{
ThreeWaySwitch::ThreeWaySwitch (const juce::String& imageName, juce::Rectangle<int> bounds)
    : juce::Slider (juce::Slider::LinearVertical, juce::Slider::NoTextBox)
    , image (Pictures::get (imageName))
{
    setRange (0.0, 1.0, 0.5);
    frameWidth = image.getWidth();
    frameHeight = image.getHeight() / numFrames;
    setBounds (bounds);
}

ThreeWaySwitch::~ThreeWaySwitch() = default;

void ThreeWaySwitch::setNumFrames (int n)
{
    if (n != numFrames && n > 0)
    {
        numFrames = n;
        frameHeight = image.getHeight() / n;
    }
}

void ThreeWaySwitch::setNumPositions (int n)
{
    if (n != numPositions && n > 0)
    {
        numPositions = n;
        repaint();
    }
}

void ThreeWaySwitch::setInverted (bool shouldBeInverted)
{
    if (shouldBeInverted != inverted)
    {
        inverted = shouldBeInverted;
        repaint();
    }
}

int ThreeWaySwitch::getFrameIndex() const noexcept
{
    const int p = frameForValue (numPositions, getMinimum(), getMaximum(), getValue());
    return inverted ? numPositions - 1 - p : p;
}

void ThreeWaySwitch::paint (juce::Graphics& g)
{
    drawFrame (g, image, frameWidth, frameHeight, getFrameIndex(), 0, getLocalBounds());
}
} // namespace VNT

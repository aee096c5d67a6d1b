/*
 * Shows a vertical slider as a switch. The slider's value picks a row of a film strip through
 * frameForValue, and inversion reverses the row order. The setters only store their value and
 * repaint.
 */
#include "ThreeWaySwitch.h"

namespace VNT
{
ThreeWaySwitch::ThreeWaySwitch (const juce::String& imageName, juce::Rectangle<int> bounds)
    : juce::Slider (juce::Slider::LinearVertical, juce::Slider::NoTextBox)
    , strip (imageName, 3)
{
    // A step of 0.5 over 0 to 1 gives the values 0, 0.5 and 1.
    setRange (0.0, 1.0, 0.5);
    setBounds (bounds);
}

ThreeWaySwitch::~ThreeWaySwitch() = default;

void ThreeWaySwitch::setNumFrames (int n)
{
    strip.setLayout (n, 1);
    repaint();
}

void ThreeWaySwitch::setNumPositions (int n)
{
    // A count of zero or less is ignored and the old count stays.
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
    // Inverted by default: with 3 positions, position 0 draws row 2 and position 2 draws row 0.
    return inverted ? numPositions - 1 - p : p;
}

void ThreeWaySwitch::paint (juce::Graphics& g)
{
    strip.draw (g, getFrameIndex(), 0, getLocalBounds());
}
} // namespace VNT

/*
 * Shows a toggle button as a film strip with two rows and a chosen column. The toggle state,
 * flipped when inverted, picks row 0 for on and row 1 for off. A double click calls onDoubleClick
 * before it is handled as a press.
 */
#include "Toggle.h"

namespace VNT
{
Toggle::Toggle (const juce::String& imageName, juce::Rectangle<int> bounds)
    : strip (imageName, 2)
{
    setClickingTogglesState (true);
    setBounds (bounds);
}

Toggle::~Toggle() = default;

void Toggle::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (onDoubleClick)
        onDoubleClick();
    // The second press of a double click is a press like any other.
    juce::Button::mouseDown (e);
}

void Toggle::setInverted (bool shouldBeInverted)
{
    if (shouldBeInverted != inverted)
    {
        inverted = shouldBeInverted;
        repaint();
    }
}

void Toggle::setNumColumns (int n)
{
    // Two rows, n columns; the current column is kept as it was.
    strip.setLayout (2, n);
    repaint();
}

void Toggle::setColumn (int c)
{
    if (c != column)
    {
        column = c;
        repaint();
    }
}

int Toggle::getFrameIndex() const noexcept
{
    // For example, state true with inverted true counts as off and draws row 1.
    const bool on = getToggleState() != inverted;
    return on ? 0 : 1;
}

void Toggle::paint (juce::Graphics& g)
{
    strip.draw (g, getFrameIndex(), column, getLocalBounds());
}
} // namespace VNT

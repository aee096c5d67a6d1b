#include "Toggle.h"

#include "FrameDrawing.h"
#include "Pictures.h"

namespace VNT
{
Toggle::Toggle (const juce::String& imageName, juce::Rectangle<int> bounds)
    : image (Pictures::get (imageName))
{
    frameWidth = image.getWidth() / numColumns;
    frameHeight = image.getHeight() / 2;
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
    if (n != numColumns && n > 0)
    {
        numColumns = n;
        frameWidth = image.getWidth() / n;
    }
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
    const bool on = getToggleState() != inverted;
    return on ? 0 : 1;
}

void Toggle::paint (juce::Graphics& g)
{
    drawFrame (g, image, frameWidth, frameHeight, getFrameIndex(), column, getLocalBounds());
}
} // namespace VNT

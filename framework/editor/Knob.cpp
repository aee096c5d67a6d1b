#include "Knob.h"

#include "FrameDrawing.h"
#include "Pictures.h"

namespace VNT
{
Knob::Knob (juce::String imageName, int, juce::Rectangle<int> centreAndSize, bool)
    : juce::Slider (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox)
    , area (centreAndSize.getX() - centreAndSize.getWidth() / 2,
            centreAndSize.getY() - centreAndSize.getHeight() / 2,
            centreAndSize.getWidth(),
            centreAndSize.getHeight())
    , image (Pictures::get (imageName))
{
    frameWidth = image.getWidth();
    frameHeight = image.getHeight() / numFrames;
    setBounds (area);
}

Knob::~Knob() = default;

void Knob::mouseDown (const juce::MouseEvent& e)
{
    if (e.mods.isRightButtonDown() && onRightMouseDown)
        onRightMouseDown();
    juce::Slider::mouseDown (e);
}

void Knob::mouseUp (const juce::MouseEvent& e)
{
    if (e.mods.isRightButtonDown() && onRightMouseUp)
        onRightMouseUp();
    juce::Slider::mouseUp (e);
}

int Knob::getFrameIndex() const noexcept
{
    return frameForValue (numFrames, getMinimum(), getMaximum(), getValue());
}

void Knob::paint (juce::Graphics& g)
{
    drawFrame (g, image, frameWidth, frameHeight, getFrameIndex(), 0, { 0, 0, area.getWidth(), area.getHeight() });
}

double Knob::snapValue (double value, juce::Slider::DragMode)
{
    if (snapEnabled == 0)
        return value;

    for (size_t i = 0; i < snapThresholds.size(); ++i)
        if (snapThresholds[i] >= value)
            return i < snapValues.size() ? snapValues[i] : 0.0;

    return 1.0;
}
} // namespace VNT

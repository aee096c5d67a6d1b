/*
 * Implements the film-strip knob: a rotary slider whose paint picks one strip frame from the
 * current value, and whose mouse handlers first call optional right-button callbacks, then the
 * slider's own handling.
 */
#include "Knob.h"

namespace VNT
{
Knob::Knob (const juce::String& imageName, juce::Rectangle<int> bounds)
    : juce::Slider (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox)
    , strip (imageName, numFrames)
{
    setBounds (bounds);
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
    // With a range of 0 to 10 and a value of 5, this gives trunc (100 / 10 * 5), which is frame
    // 50.
    return frameForValue (numFrames, getMinimum(), getMaximum(), getValue());
}

void Knob::paint (juce::Graphics& g)
{
    strip.draw (g, getFrameIndex(), 0, getLocalBounds());
}
} // namespace VNT

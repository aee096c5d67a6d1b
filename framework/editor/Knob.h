/*
 * Declares the film-strip knob: a slider drawn from 101 one-column frames, with right-button
 * callbacks the editor can set.
 */
#pragma once

#include "FilmStrip.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace VNT
{
// A rotary control drawn from a film strip of 101 frames, one column.
class Knob : public juce::Slider
{
public:
    Knob (const juce::String& imageName, juce::Rectangle<int> bounds);
    ~Knob() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    int getFrameIndex() const noexcept;
    juce::Point<int> getFrameSize() const noexcept { return strip.getFrameSize(); }

    // These are called on a right-button press or release, before the slider handles that event;
    // when left empty, nothing extra happens.
    std::function<void()> onRightMouseDown;
    std::function<void()> onRightMouseUp;

private:
    static constexpr int numFrames = 101;
    FilmStrip strip;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Knob)
};
} // namespace VNT

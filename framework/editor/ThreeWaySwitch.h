#pragma once

#include "FilmStrip.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace VNT
{
// A switch with two or three positions, drawn from a strip of rows; the strip may hold more rows
// than positions. Operated as a linear slider whose steps are the positions.
class ThreeWaySwitch : public juce::Slider
{
public:
    ThreeWaySwitch (const juce::String& imageName, juce::Rectangle<int> bounds);
    ~ThreeWaySwitch() override;

    void paint (juce::Graphics& g) override;

    void setNumFrames (int n);
    void setNumPositions (int n);
    void setInverted (bool shouldBeInverted);
    int getFrameIndex() const noexcept;
    juce::Point<int> getFrameSize() const noexcept { return strip.getFrameSize(); }

private:
    FilmStrip strip;
    bool inverted = true;
    int numPositions = 3;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ThreeWaySwitch)
};
} // namespace VNT

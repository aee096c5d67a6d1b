#pragma once

#include "FilmStrip.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace VNT
{
// A two-state switch drawn from a film strip of two frames per column: the upper frame means
// "on" unless inverted.
class Toggle : public juce::ToggleButton
{
public:
    Toggle (const juce::String& imageName, juce::Rectangle<int> bounds);
    ~Toggle() override;

    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    void setInverted (bool shouldBeInverted);
    void setNumColumns (int n);
    void setColumn (int c);
    int getFrameIndex() const noexcept;
    juce::Point<int> getFrameSize() const noexcept { return strip.getFrameSize(); }

    std::function<void()> onDoubleClick;

private:
    FilmStrip strip;
    bool inverted = false;
    int column = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Toggle)
};
} // namespace VNT

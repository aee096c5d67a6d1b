#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace VNT
{
// A push button drawn from a strip: one frame while up (hovered or not), another while held down.
class ImageButton : public juce::Button
{
public:
    ImageButton (juce::Image picture, int frames, juce::Rectangle<int> bounds);
    ~ImageButton() override;

    void setImage (juce::Image picture, int n);
    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    int frameForState[2] = { 0, 1 };
    juce::Image image;
    int numFrames = 1;
    int frameWidth = 0;
    int frameHeight = 0;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ImageButton)
};

// An invisible click area.
class TransparentButton : public juce::Button
{
public:
    TransparentButton();
    ~TransparentButton() override;

    void paintButton (juce::Graphics&, bool, bool) override {}

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TransparentButton)
};
} // namespace VNT

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace VNT
{
// Shows a value between 0 and 1. It has no ballistics: it jumps to each value it is given.
class Meter : public juce::Component
{
public:
    ~Meter() override;

    void paint (juce::Graphics& g) override = 0;

    // Repaints only when the value really changes. Out-of-range values are clamped; a value
    // that is not a number reads as 0.
    virtual void setValue (double v);

    double value = 0.0;

protected:
    // Whether the look changed from what `previous` showed; a meter that shows its value in
    // steps needs no repaint within a step.
    virtual bool looksDifferentFrom (double previous) const;
};

// A needle meter drawn from a strip of 101 frames; always 135 x 70.
class ImageMeter : public Meter
{
public:
    // Placed at the rectangle's top-left corner; its size and the int are not used.
    ImageMeter (const juce::String& imageName, int, juce::Rectangle<int> bounds);
    ~ImageMeter() override;

    void paint (juce::Graphics& g) override;
    int getFrameIndex() const noexcept;
    int frameFor (double v) const noexcept;

    bool inverted = false;
    juce::Image image;
    int numFrames = 101;
    int frameWidth = 0;
    int frameHeight = 0;

protected:
    bool looksDifferentFrom (double previous) const override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ImageMeter)
};
} // namespace VNT

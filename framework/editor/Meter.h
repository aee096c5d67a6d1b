#pragma once

#include "FilmStrip.h"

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
    double getValue() const noexcept { return value; }

protected:
    // Whether the look changed from what `previous` showed; a meter that shows its value in
    // steps needs no repaint within a step.
    virtual bool looksDifferentFrom (double previous) const;

    double value = 0.0;
};

// A needle meter drawn from a strip of 101 frames; always 135 x 70.
class ImageMeter : public Meter
{
public:
    // Placed at `topLeft`.
    ImageMeter (const juce::String& imageName, juce::Point<int> topLeft);
    ~ImageMeter() override;

    void paint (juce::Graphics& g) override;
    void setInverted (bool shouldBeInverted);
    int getFrameIndex() const noexcept;
    int frameFor (double v) const noexcept;

protected:
    bool looksDifferentFrom (double previous) const override;

private:
    static constexpr int numFrames = 101;
    FilmStrip strip;
    bool inverted = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ImageMeter)
};
} // namespace VNT

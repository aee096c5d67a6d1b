#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace VNT
{
// A rotary control drawn from a film strip of 101 frames, one column.
class Knob : public juce::Slider
{
public:
    // `centreAndSize` gives the knob's centre (x, y) and its size (width, height). The int and
    // bool are kept for the framework's other products; nothing here depends on them.
    Knob (juce::String imageName, int, juce::Rectangle<int> centreAndSize, bool);
    ~Knob() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    double snapValue (double value, juce::Slider::DragMode dragMode) override;

    int getFrameIndex() const noexcept;

    std::function<void()> onRightMouseDown;
    std::function<void()> onRightMouseUp;
    juce::Rectangle<int> area;
    int snapEnabled = 0;
    std::vector<double> snapValues;
    std::vector<double> snapThresholds;
    juce::Image image;
    int numFrames = 101;
    int frameWidth = 0;
    int frameHeight = 0;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Knob)
};
} // namespace VNT

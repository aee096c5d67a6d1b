#pragma once

#include "FrameDrawing.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace VNT
{
// A control's picture: all its looks as equal frames stacked vertically, in columns side by side.
// The embedded resources hold a strip whole ("Name_png") or, for the large strips, frame by frame
// ("Name_<column>_<frame>_png"); either way a frame is drawn from a copy prepared for the window's
// pixel size, and a strip stored frame by frame decodes only the frames that are drawn.
// Message thread only.
class FilmStrip
{
public:
    FilmStrip (const juce::String& resourceName, int numFrames, int numColumns = 1);

    const juce::String& getName() const noexcept { return name; }
    int getNumFrames() const noexcept { return numFrames; }
    int getNumColumns() const noexcept { return numColumns; }
    void setLayout (int newNumFrames, int newNumColumns);
    // The size of one frame in the picture's own pixels; empty when there is no such picture.
    juce::Point<int> getFrameSize() const noexcept { return frameSize; }

    // One frame at its own size, decoded now for a strip stored frame by frame.
    juce::Image getFrame (int frame, int column) const;

    // The frame scaled into `destination` (component coordinates).
    void draw (juce::Graphics& g, int frame, int column, juce::Rectangle<int> destination) const;
    // The frame over the part of `backdrop` behind it, as one opaque picture.
    void drawOnBackdrop (juce::Graphics& g, int frame, int column, juce::Rectangle<int> destination, const Backdrop& backdrop) const;

private:
    bool isFrameByFrame() const noexcept { return stem.isNotEmpty(); }
    size_t frameIndex (int frame, int column) const noexcept;
    void updateFrameSize();

    juce::String name;
    juce::String stem; // set when the strip is stored frame by frame
    juce::Image whole; // the picture when it is stored whole
    int numFrames;
    int numColumns;
    juce::Point<int> frameSize;
    // Names of the frames' prepared copies, alone and on the last backdrop: made once, not per
    // paint.
    std::vector<juce::String> frameKeys;
    mutable std::vector<juce::String> backdropKeys;
    mutable const void* keyedBackdrop = nullptr;
    mutable juce::Rectangle<float> keyedArea;
};
} // namespace VNT

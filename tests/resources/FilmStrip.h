#pragma once

#include <juce_graphics/juce_graphics.h>

namespace VNT::Testing
{
// An embedded picture decoded and cut into its frames.
class FilmStrip
{
public:
    FilmStrip (const char* resourceName, int frames, int columns = 1);

    const juce::Image& picture() const { return image; }
    int frameWidth() const { return image.getWidth() / columns; }
    int frameHeight() const { return image.getHeight() / frames; }
    juce::Colour pixel (int column, int frame, int x, int y) const;

    // Mean absolute difference of all channels between two frames, 0 … 255.
    double difference (int columnA, int frameA, int columnB, int frameB) const;

private:
    juce::Image image;
    int frames;
    int columns;
};
} // namespace VNT::Testing

#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>

namespace Artwork
{
// A picture being drawn. Art is designed in layout units (the editor's pixels); the canvas maps
// them onto the picture's pixels, which may be denser and, for stretched controls, not square.
class Canvas
{
public:
    Canvas (int widthPx, int heightPx, juce::AffineTransform unitsToPixels, bool opaque = false);

    // Maps a control of the given size in layout units onto a frame of the given pixel size.
    static juce::AffineTransform fit (float widthUnits, float heightUnits, int widthPx, int heightPx);

    // Maps component coordinates onto a picture that an image component of the given size shows
    // fitted and centred with its aspect ratio kept, so drawn shapes land where the component
    // will display them.
    static juce::AffineTransform fitCentred (int widthPx, int heightPx, float componentWidth, float componentHeight);

    juce::Graphics& g() { return graphics; }
    juce::Image& image() { return picture; }
    const juce::AffineTransform& toPixels() const { return unitsToPixels; }

    // Picture pixels per layout unit, averaged over both axes.
    float density() const;

    // A context drawing in picture pixels, for effects computed per pixel.
    juce::Graphics pixelContext() { return juce::Graphics (picture); }

private:
    juce::Image picture;
    juce::Graphics graphics;
    juce::AffineTransform unitsToPixels;
};

// Draws a film strip: frame (column, row) is drawn by the callback on its own canvas, mapped
// from a control of the given unit size onto the frame's pixels.
using FrameDrawer = std::function<void (Canvas&, int column, int row)>;
juce::Image drawFilmStrip (int frameWidthPx, int frameHeightPx, int columns, int rows, float widthUnits, float heightUnits, const FrameDrawer& draw);

// Writes the picture as PNG; a picture without transparency is stored without an alpha channel.
bool writePng (const juce::Image& image, const juce::File& file);
} // namespace Artwork

/*
 * Decodes an embedded picture to ARGB and treats it as a grid of equal frames, columns across and
 * frames down. pixel and difference address a frame by its column and row. Integer division in the
 * frame sizes ignores any leftover edge pixels.
 */
#include "FilmStrip.h"

#include "EmbeddedPictures.h"

namespace VNT::Testing
{

FilmStrip::FilmStrip (const char* resourceName, int numFrames, int numColumns)
    : image (decodeResource (resourceName).convertedToFormat (juce::Image::ARGB))
    , frames (numFrames)
    , columns (numColumns)
{
}

juce::Colour FilmStrip::pixel (int column, int frame, int x, int y) const
{
    // Offsets the in-frame coordinates by the frame's top-left corner.
    return image.getPixelAt (column * frameWidth() + x, frame * frameHeight() + y);
}

double FilmStrip::difference (int columnA, int frameA, int columnB, int frameB) const
{
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    double sum = 0.0;
    for (int y = 0; y < frameHeight(); ++y)
    {
        const auto* a = pixels.getPixelPointer (columnA * frameWidth(), frameA * frameHeight() + y);
        const auto* b = pixels.getPixelPointer (columnB * frameWidth(), frameB * frameHeight() + y);
        // Compares raw bytes across each row, every channel of every pixel.
        for (int i = 0; i < frameWidth() * pixels.pixelStride; ++i)
            sum += std::abs ((int) a[i] - (int) b[i]);
    }
    // Divides by the byte count, so the result is a mean per channel in 0…255.
    return sum / ((double) frameWidth() * frameHeight() * pixels.pixelStride);
}
} // namespace VNT::Testing

/*
 * Provides the canvas that maps layout units to picture pixels, the helpers that build such
 * mappings, film-strip assembly and PNG output. A canvas owns a cleared software image and a
 * Graphics on it with the units-to-pixels transform already applied. drawFilmStrip gives each
 * frame a fresh canvas and copies it into its cell. writePng drops the alpha channel when every
 * pixel is fully opaque.
 */
#include "Canvas.h"

namespace Artwork
{
Canvas::Canvas (int widthPx, int heightPx, juce::AffineTransform transform, bool opaque)
    : picture (opaque ? juce::Image::RGB : juce::Image::ARGB, widthPx, heightPx, true, juce::SoftwareImageType())
    , graphics (picture)
    , unitsToPixels (transform)
{
    graphics.addTransform (unitsToPixels);
    graphics.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
}

juce::AffineTransform Canvas::fit (float widthUnits, float heightUnits, int widthPx, int heightPx)
{
    return juce::AffineTransform::scale ((float) widthPx / widthUnits, (float) heightPx / heightUnits);
}

juce::AffineTransform Canvas::fitCentred (int widthPx, int heightPx, float componentWidth, float componentHeight)
{
    const juce::Rectangle<float> picture (0.0f, 0.0f, (float) widthPx, (float) heightPx);
    const juce::Rectangle<float> component (0.0f, 0.0f, componentWidth, componentHeight);
    // The placement maps the picture into the component; inverting it maps component coordinates
    // into picture pixels.
    return juce::RectanglePlacement (juce::RectanglePlacement::centred).getTransformToFit (picture, component).inverted();
}

float Canvas::density() const
{
    // The determinant is the area scale, so its square root is the geometric mean of the two axis
    // scales. For 2 by 3 pixels per unit it is about 2.45.
    return std::sqrt (std::abs (unitsToPixels.getDeterminant()));
}

juce::Image drawFilmStrip (int frameWidthPx, int frameHeightPx, int columns, int rows, float widthUnits, float heightUnits, const FrameDrawer& draw)
{
    juce::Image strip (juce::Image::ARGB, frameWidthPx * columns, frameHeightPx * rows, true, juce::SoftwareImageType());
    juce::Graphics g (strip);

    // Frame (column, row) lands at column times frame width and row times frame height. Each
    // canvas starts cleared, so a callback that draws nothing leaves its cell transparent.
    for (int column = 0; column < columns; ++column)
    {
        for (int row = 0; row < rows; ++row)
        {
            Canvas frame (frameWidthPx, frameHeightPx, Canvas::fit (widthUnits, heightUnits, frameWidthPx, frameHeightPx));
            draw (frame, column, row);
            g.drawImageAt (frame.image(), column * frameWidthPx, row * frameHeightPx);
        }
    }
    return strip;
}

namespace
{
    bool isOpaque (const juce::Image& image)
    {
        // An image without an alpha channel counts as opaque without scanning. Otherwise the first
        // pixel with alpha below 255 makes it not opaque.
        if (!image.hasAlphaChannel())
            return true;
        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (pixels.getPixelColour (x, y).getAlpha() != 255)
                    return false;
        return true;
    }
} // namespace

bool writePng (const juce::Image& image, const juce::File& file)
{
    // The old file is deleted first because JUCE's FileOutputStream appends to an existing file.
    file.deleteFile();
    juce::FileOutputStream stream (file);
    if (!stream.openedOk())
        return false;
    juce::PNGImageFormat png;
    return png.writeImageToStream (isOpaque (image) ? image.convertedToFormat (juce::Image::RGB) : image, stream);
}
} // namespace Artwork

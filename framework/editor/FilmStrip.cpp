/*
 * Loads a control strip either whole or frame by frame, keeps its frame size and cache keys in
 * step with its layout, and draws frames through the shared prepared-copy cache, optionally
 * composited over a backdrop.
 */
#include "FilmStrip.h"

#include "Pictures.h"

namespace VNT
{
FilmStrip::FilmStrip (const juce::String& resourceName, int frames, int columns)
    : name (resourceName)
    , numFrames (juce::jmax (1, frames))
    , numColumns (juce::jmax (1, columns))
{
    const auto framedStem = resourceName.upToLastOccurrenceOf ("_png", false, false);
    // For example, "Knob_png" becomes frame by frame when "Knob_0_0_png" exists. Its frames are
    // then decoded on demand, and otherwise the whole picture is loaded now.
    if (resourceName.endsWith ("_png") && Pictures::exists (framedStem + "_0_0_png"))
        stem = framedStem;
    else
        whole = Pictures::get (resourceName);
    updateFrameSize();
}

void FilmStrip::setLayout (int newNumFrames, int newNumColumns)
{
    numFrames = juce::jmax (1, newNumFrames);
    numColumns = juce::jmax (1, newNumColumns);
    updateFrameSize();
}

void FilmStrip::updateFrameSize()
{
    frameKeys.clear();
    // Keys are ordered column by column, matching frameIndex: column * numFrames + frame.
    for (int column = 0; column < numColumns; ++column)
        for (int frame = 0; frame < numFrames; ++frame)
            frameKeys.push_back (name + ":" + juce::String (column) + ":" + juce::String (frame));

    if (isFrameByFrame())
    {
        // Frame-by-frame strips take their frame size from the first frame of the first column.
        const auto size = Pictures::getSize (stem + "_0_0_png");
        frameSize = { size.getWidth(), size.getHeight() };
    }
    else
    {
        // A 100 by 3200 strip with 64 frames in one column gives 100 by 50 frames.
        frameSize = { whole.getWidth() / numColumns, whole.getHeight() / numFrames };
    }
}

size_t FilmStrip::frameIndex (int frame, int column) const noexcept
{
    // Out-of-range values are clamped: with 64 frames, frame 70 becomes 63 and -1 becomes 0.
    return (size_t) (juce::jlimit (0, numColumns - 1, column) * numFrames + juce::jlimit (0, numFrames - 1, frame));
}

juce::Image FilmStrip::getFrame (int frame, int column) const
{
    frame = juce::jlimit (0, numFrames - 1, frame);
    column = juce::jlimit (0, numColumns - 1, column);
    if (isFrameByFrame())
        return Pictures::decode (stem + "_" + juce::String (column) + "_" + juce::String (frame) + "_png");
    if (frameSize.x <= 0 || frameSize.y <= 0)
        return {};
    return whole.getClippedImage ({ column * frameSize.x, frame * frameSize.y, frameSize.x, frameSize.y });
}

void FilmStrip::draw (juce::Graphics& g, int frame, int column, juce::Rectangle<int> destination) const
{
    if (frameSize.x <= 0 || frameSize.y <= 0)
        return;

    if (!isFrameByFrame())
    {
        // Whole strips draw their part directly, letting drawPicturePart cache the scaled copy.
        drawPicturePart (g, whole, { column * frameSize.x, frame * frameSize.y, frameSize.x, frameSize.y }, destination.toFloat());
        return;
    }

    drawPrepared (g, frameKeys[frameIndex (frame, column)], destination, [this, frame, column] (int width, int height, float)
                  { return scaledTo (getFrame (frame, column), width, height); });
}

void FilmStrip::drawOnBackdrop (juce::Graphics& g, int frame, int column, juce::Rectangle<int> destination, const Backdrop& backdrop) const
{
    if (!backdrop.picture.isValid())
    {
        draw (g, frame, column, destination);
        return;
    }

    const void* pixels = backdrop.picture.getPixelData().get();
    // Keys are rebuilt only when the backdrop's pixels, its area or the number of frame keys
    // change, not on every paint.
    if (pixels != keyedBackdrop || backdrop.area != keyedArea || backdropKeys.size() != frameKeys.size())
    {
        keyedBackdrop = pixels;
        keyedArea = backdrop.area;
        // The backdrop's pixel-data address and area go into the key, so frames over different
        // backdrops get separate cached copies.
        const auto backdropKey = "|" + juce::String::toHexString ((juce::pointer_sized_int) pixels) + ":" + backdrop.area.toString();
        backdropKeys.clear();
        for (const auto& key : frameKeys)
            backdropKeys.push_back (key + backdropKey);
    }
    drawPrepared (g, backdropKeys[frameIndex (frame, column)], destination, [this, frame, column, &backdrop] (int width, int height, float scale)
                  { return compositeOnBackdrop (getFrame (frame, column), backdrop, width, height, scale); });
}
} // namespace VNT

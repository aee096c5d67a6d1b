/*
 * Turns a list of Picture descriptions into PNG files on disk and reads them back. writePictures
 * loads the typeface, creates the output folder, then draws each selected picture, checks its size
 * against the declared width and height, and writes it as one file or as one file per frame.
 * frameFile is the single naming rule that files(), writeFrames and readPicture share, so the
 * names written and the names read always agree.
 */
#include "PictureSet.h"

#include "Canvas.h"
#include "Typography.h"

#include <iostream>

namespace Artwork
{
namespace
{
    // The stem is the name up to its last ".png": "knob.png" at column 1, frame 3 becomes
    // "knob_1_3.png".
    juce::String frameFile (const Picture& picture, int column, int frame)
    {
        return picture.file.upToLastOccurrenceOf (".png", false, false) + "_" + juce::String (column) + "_" + juce::String (frame) + ".png";
    }

    bool writeFrames (const Picture& picture, const juce::Image& image, const juce::File& output)
    {
        // Integer division: a strip of 300 × 1280 pixels with 2 columns and 64 frames gives 150 ×
        // 20 frames; any remainder pixels are never written.
        const int frameWidth = picture.width / picture.columns, frameHeight = picture.height / picture.frames;
        // Columns outer, frames inner; the first failed write stops the loop, leaving the frames
        // already written on disk.
        for (int column = 0; column < picture.columns; ++column)
            for (int frame = 0; frame < picture.frames; ++frame)
                if (!writePng (image.getClippedImage ({ column * frameWidth, frame * frameHeight, frameWidth, frameHeight }).createCopy(),
                               output.getChildFile (frameFile (picture, column, frame))))
                    return false;
        return true;
    }
} // namespace

juce::StringArray Picture::files() const
{
    if (!frameByFrame)
        return { file };

    juce::StringArray names;
    for (int column = 0; column < columns; ++column)
        for (int frame = 0; frame < frames; ++frame)
            names.add (frameFile (*this, column, frame));
    return names;
}

juce::Image readPicture (const Picture& picture, const juce::File& folder)
{
    if (!picture.frameByFrame)
        return juce::ImageFileFormat::loadFrom (folder.getChildFile (picture.file));

    // A cleared strip of the full size, so any area left over by the integer frame size stays
    // transparent.
    juce::Image strip (juce::Image::ARGB, picture.width, picture.height, true);
    juce::Graphics g (strip);
    const int frameWidth = picture.width / picture.columns, frameHeight = picture.height / picture.frames;
    for (int column = 0; column < picture.columns; ++column)
        for (int frame = 0; frame < picture.frames; ++frame)
        {
            const auto image = juce::ImageFileFormat::loadFrom (folder.getChildFile (frameFile (picture, column, frame)));
            // One missing or unreadable frame makes the whole result invalid rather than a partly
            // filled strip.
            if (!image.isValid())
                return {};
            g.drawImageAt (image, column * frameWidth, frame * frameHeight);
        }
    return strip;
}

int writePictures (const std::vector<Picture>& set, const juce::File& fonts, const juce::File& output, const juce::StringArray& only)
{
    // The typeface is loaded before any picture is drawn, and failure ends the run with status 1.
    if (!Typography::load (fonts))
    {
        std::cerr << "artwork: cannot load the typeface from " << fonts.getFullPathName() << "\n";
        return 1;
    }
    if (!output.createDirectory())
    {
        std::cerr << "artwork: cannot create " << output.getFullPathName() << "\n";
        return 1;
    }

    for (const auto& picture : set)
    {
        // `only` is matched against the picture's own file name, so a frame-by-frame picture is
        // selected by its strip name, not its frame names.
        if (!only.isEmpty() && !only.contains (picture.file))
            continue;

        const auto image = picture.draw();
        // A picture whose drawing comes out at another size stops the run before anything of it is
        // written.
        if (image.getWidth() != picture.width || image.getHeight() != picture.height)
        {
            std::cerr << "artwork: " << picture.file << " came out " << image.getWidth() << " x " << image.getHeight() << "\n";
            return 1;
        }
        if (!(picture.frameByFrame ? writeFrames (picture, image, output) : writePng (image, output.getChildFile (picture.file))))
        {
            std::cerr << "artwork: cannot write " << picture.file << "\n";
            return 1;
        }
    }
    return 0;
}

juce::StringArray commandLine (int argc, char* argv[])
{
    juce::StringArray args;
    // Index 0, the program name, is skipped.
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));
    return args;
}
} // namespace Artwork

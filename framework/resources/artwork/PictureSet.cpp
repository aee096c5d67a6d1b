#include "PictureSet.h"

#include "Canvas.h"
#include "Typography.h"

#include <iostream>

namespace Artwork
{
int writePictures (const std::vector<Picture>& set, const juce::File& fonts, const juce::File& output, const juce::StringArray& only)
{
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
        if (!only.isEmpty() && !only.contains (picture.file))
            continue;

        const auto image = picture.draw();
        if (image.getWidth() != picture.width || image.getHeight() != picture.height)
        {
            std::cerr << "artwork: " << picture.file << " came out " << image.getWidth() << " x " << image.getHeight() << "\n";
            return 1;
        }
        if (!writePng (image, output.getChildFile (picture.file)))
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
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));
    return args;
}
} // namespace Artwork

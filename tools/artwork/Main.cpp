/*
 * The command-line entry point for drawing artwork. It parses the arguments and either draws the
 * framework's or the product's picture set, or writes review sheets from pictures already drawn.
 * writeSet loads the typeface and creates the output folder. It then draws each picture, or only
 * the files named, checks its size and writes it as PNG. It stops with status 1 at the first
 * failure; files already written stay in place.
 */
#include "Canvas.h"
#include "PictureSets.h"
#include "Review.h"
#include "Typography.h"

#include <juce_events/juce_events.h>

#include <iostream>

// calvora_artwork common|product <typeface folder> <output folder> [picture file ...]
//     draws the framework's or the product's pictures: all of them, or only the files named.
// calvora_artwork review <common pictures> <product pictures> <output folder>
//     draws the contact sheet and the panel composites from pictures already drawn.
namespace
{
// Status 2 marks bad usage, apart from the 1 returned when drawing or writing fails.
int usage()
{
    std::cerr << "usage: calvora_artwork common|product <typeface folder> <output folder> [picture ...]\n"
                 "       calvora_artwork review <common pictures> <product pictures> <output folder>\n";
    return 2;
}

int writeSet (const std::vector<Artwork::Picture>& set, const juce::File& fonts, const juce::File& output, const juce::StringArray& only)
{
    if (!Artwork::Typography::load (fonts))
    {
        std::cerr << "calvora_artwork: cannot load the typeface from " << fonts.getFullPathName() << "\n";
        return 1;
    }
    // JUCE's createDirectory also succeeds when the folder already exists, so reruns write into
    // it.
    if (!output.createDirectory())
    {
        std::cerr << "calvora_artwork: cannot create " << output.getFullPathName() << "\n";
        return 1;
    }

    for (const auto& picture : set)
    {
        // An empty list means every picture; otherwise names must equal picture.file exactly, and
        // names that match nothing are silently ignored.
        if (!only.isEmpty() && !only.contains (picture.file))
            continue;

        const auto image = picture.draw();
        // A size mismatch stops the run before that file is written.
        if (image.getWidth() != picture.width || image.getHeight() != picture.height)
        {
            std::cerr << "calvora_artwork: " << picture.file << " came out " << image.getWidth() << " x " << image.getHeight() << "\n";
            return 1;
        }
        if (!Artwork::writePng (image, output.getChildFile (picture.file)))
        {
            std::cerr << "calvora_artwork: cannot write " << picture.file << "\n";
            return 1;
        }
    }
    return 0;
}
} // namespace

int main (int argc, char* argv[])
{
    // JUCE's GUI initialisation must stay alive while fonts and images are used.
    const juce::ScopedJuceInitialiser_GUI juce;

    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));
    if (args.size() < 3)
        return usage();

    // Relative paths resolve against the working directory; getChildFile leaves absolute paths as
    // given.
    const auto cwd = juce::File::getCurrentWorkingDirectory();
    juce::StringArray only;
    // Arguments after the third are file names for the draw modes; review takes exactly four
    // arguments and never reads this list.
    for (int i = 3; i < args.size(); ++i)
        only.add (args[i]);

    if (args[0] == "common")
        return writeSet (Artwork::commonPictures(), cwd.getChildFile (args[1]), cwd.getChildFile (args[2]), only);
    if (args[0] == "product")
        return writeSet (Artwork::productPictures(), cwd.getChildFile (args[1]), cwd.getChildFile (args[2]), only);
    // Review with any other argument count falls through to usage.
    if (args[0] == "review" && args.size() == 4)
        return Artwork::writeReview (cwd.getChildFile (args[1]), cwd.getChildFile (args[2]), cwd.getChildFile (args[3])) ? 0 : 1;
    return usage();
}

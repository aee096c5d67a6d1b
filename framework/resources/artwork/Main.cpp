#include "PictureSet.h"

#include <juce_events/juce_events.h>

#include <iostream>

// vnt_artwork <typeface folder> <output folder> [picture file ...]
//     draws the bar pictures the maker's plug-ins share: all of them, or only the files named.
int main (int argc, char* argv[])
{
    const juce::ScopedJuceInitialiser_GUI juce;

    const auto args = Artwork::commandLine (argc, argv);
    if (args.size() < 2)
    {
        std::cerr << "usage: vnt_artwork <typeface folder> <output folder> [picture ...]\n";
        return 2;
    }

    const auto cwd = juce::File::getCurrentWorkingDirectory();
    juce::StringArray only;
    for (int i = 2; i < args.size(); ++i)
        only.add (args[i]);
    return Artwork::writePictures (Artwork::commonPictures(), cwd.getChildFile (args[0]), cwd.getChildFile (args[1]), only);
}

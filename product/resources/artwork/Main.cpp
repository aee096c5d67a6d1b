#include "PictureSets.h"
#include "Review.h"

#include <juce_events/juce_events.h>

#include <iostream>

// calvora_artwork product <typeface folder> <output folder> [picture file ...]
//     draws the product's pictures: all of them, or only the files named.
// calvora_artwork icons <typeface folder> <output folder>
//     draws the application icon at every size the desktop package installs.
// calvora_artwork review <common pictures> <product pictures> <output folder>
//     draws the contact sheet and the panel composites from pictures already drawn.
int main (int argc, char* argv[])
{
    const juce::ScopedJuceInitialiser_GUI juce;

    const auto args = Artwork::commandLine (argc, argv);
    const auto cwd = juce::File::getCurrentWorkingDirectory();

    if (args.size() >= 3 && args[0] == "product")
    {
        juce::StringArray only;
        for (int i = 3; i < args.size(); ++i)
            only.add (args[i]);
        return Artwork::writePictures (Artwork::productPictures(), cwd.getChildFile (args[1]), cwd.getChildFile (args[2]), only);
    }
    if (args.size() == 3 && args[0] == "icons")
        return Artwork::writePictures (Artwork::iconPictures(), cwd.getChildFile (args[1]), cwd.getChildFile (args[2]), {});
    if (args.size() == 4 && args[0] == "review")
        return Artwork::writeReview (cwd.getChildFile (args[1]), cwd.getChildFile (args[2]), cwd.getChildFile (args[3])) ? 0 : 1;

    std::cerr << "usage: calvora_artwork product <typeface folder> <output folder> [picture ...]\n"
                 "       calvora_artwork icons <typeface folder> <output folder>\n"
                 "       calvora_artwork review <common pictures> <product pictures> <output folder>\n";
    return 2;
}

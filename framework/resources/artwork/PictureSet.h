#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <vector>

namespace Artwork
{
// One embedded picture: its file, its size in pixels, its film-strip layout and how it is drawn.
// A strip stored frame by frame is embedded as one file per frame, "<stem>_<column>_<frame>.png",
// so the plug-in decodes only the frames it shows.
struct Picture
{
    juce::String file;
    int width;
    int height;
    int frames;
    int columns;
    std::function<juce::Image()> draw;
    bool frameByFrame = false;

    // The files the picture is stored in.
    juce::StringArray files() const;
};

// A picture as stored in `folder`, put back together when it is stored frame by frame; an
// invalid image when a file is missing or unreadable.
juce::Image readPicture (const Picture& picture, const juce::File& folder);

// The framework's shared bar pictures.
const std::vector<Picture>& commonPictures();

// Draws the pictures of `set` (all of them, or those whose file `only` names) in the typeface
// found in `fonts`, into `output`. Returns a process exit status; errors go to stderr.
int writePictures (const std::vector<Picture>& set, const juce::File& fonts, const juce::File& output, const juce::StringArray& only);

// The arguments of a generator's command line, as UTF-8 text.
juce::StringArray commandLine (int argc, char* argv[]);
} // namespace Artwork

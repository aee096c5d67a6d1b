#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace VNT::Testing
{
// Every picture the plug-in embeds, with its size and film-strip layout: what the resource and
// film-strip tests expect of the embedded sets. A strip stored frame by frame is embedded as
// "<stem>_<column>_<frame>_png", one resource a frame.
struct EmbeddedPicture
{
    const char* name;
    int width;
    int height;
    int frames;
    int columns;
    bool frameByFrame;
    bool common; // in the framework's set, not the product's
};

const std::vector<EmbeddedPicture>& embeddedPictures();
const EmbeddedPicture* findEmbeddedPicture (const juce::String& name);

// Decodes a picture of either embedded set, a strip stored frame by frame put back together as
// one picture; an invalid image when there is none.
juce::Image decodeResource (const char* resourceName);
} // namespace VNT::Testing

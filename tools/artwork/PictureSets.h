#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <vector>

namespace Artwork
{
struct Picture
{
    juce::String file;
    int width;
    int height;
    int frames;
    int columns;
    std::function<juce::Image()> draw;
};

// The framework's shared bar pictures.
const std::vector<Picture>& commonPictures();

// The tape machine's panel, About, control and reel pictures.
const std::vector<Picture>& productPictures();
} // namespace Artwork

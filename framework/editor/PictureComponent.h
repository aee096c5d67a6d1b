#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace VNT
{
// An image component that draws its picture from a copy made for the window's pixel size, so
// repainting the panel under a turning reel or a moving needle is a copy, not a resampling.
// It can also be given the name of an embedded picture, decoded when it is first drawn: a
// picture that starts out hidden (the About panel, the compact view) costs nothing until shown.
class PictureComponent : public juce::ImageComponent
{
public:
    // Opaque: what its picture leaves uncovered is black, so nothing behind it is ever painted.
    explicit PictureComponent (const juce::String& name = {});

    void setPicture (const juce::String& resourceName);
    const juce::String& getPictureName() const noexcept { return pictureName; }

    void paint (juce::Graphics& g) override;

private:
    juce::String pictureName;
};
} // namespace VNT

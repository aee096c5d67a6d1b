/*
 * Paints an image component either from an image given directly or, when only a resource name is
 * set, from the shared decoded picture fetched on first paint, drawn through drawPicturePart's
 * cached scaled copy.
 */
#include "PictureComponent.h"

#include "FrameDrawing.h"
#include "Pictures.h"

namespace VNT
{
PictureComponent::PictureComponent (const juce::String& name)
    : juce::ImageComponent (name)
{
    setOpaque (true);
}

void PictureComponent::setPicture (const juce::String& resourceName)
{
    if (resourceName == pictureName)
        return;

    pictureName = resourceName;
    // Clearing the image makes the next paint fetch the newly named picture.
    setImage ({});
    repaint();
}

void PictureComponent::paint (juce::Graphics& g)
{
    if (!getImage().isValid() && pictureName.isNotEmpty())
        setImage (Pictures::get (pictureName));

    const auto& picture = getImage();
    const auto destination = picture.isValid() ? getImagePlacement().appliedTo (picture.getBounds().toFloat(), getLocalBounds().toFloat())
                                               : juce::Rectangle<float>();
    // Black fills whatever the placed picture leaves bare, including the whole area when there is
    // no picture.
    if (!destination.contains (getLocalBounds().toFloat()))
        g.fillAll (juce::Colours::black);
    if (picture.isValid())
        drawPicturePart (g, picture, picture.getBounds(), destination);
}
} // namespace VNT

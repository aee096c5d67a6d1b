#include "PictureComponent.h"

#include "FrameDrawing.h"
#include "Pictures.h"

namespace VNT
{
void PictureComponent::setPicture (const juce::String& resourceName)
{
    if (resourceName == pictureName)
        return;

    pictureName = resourceName;
    Pictures::prefetch (resourceName);
    setImage ({});
    repaint();
}

void PictureComponent::paint (juce::Graphics& g)
{
    if (!getImage().isValid() && pictureName.isNotEmpty())
        setImage (Pictures::get (pictureName));

    const auto& picture = getImage();
    if (!picture.isValid())
        return;

    const auto destination = getImagePlacement().appliedTo (picture.getBounds().toFloat(), getLocalBounds().toFloat());
    drawPicturePart (g, picture, picture.getBounds(), destination);
}
} // namespace VNT

#include "CalvoraComponents.h"

#include "editor/FrameDrawing.h"
#include "editor/Pictures.h"

namespace VNT
{
Reel::Reel (const juce::String& name, int frames, juce::Rectangle<int> position, std::atomic<bool>& transportPlaying, ReelsState* reelsState)
    : imageName (name)
    , numFrames (juce::jmax (1, frames))
    , state (reelsState)
    , playing (transportPlaying)
{
    // The strip is decoded in the background from the first tick on, after the panel's first
    // picture has had the processor to itself.
    setBounds (position.getX(), position.getY(), width, height);
    startTimer (41);
}

Reel::~Reel() = default;

bool Reel::pictureReady()
{
    if (!image.isValid())
    {
        image = Pictures::getIfReady (imageName);
        if (!image.isValid())
            return false;
        frameWidth = image.getWidth() / numColumns;
        frameHeight = image.getHeight() / numFrames;

        // Every frame is the same flange turned, so the first frame's visible part bounds them all.
        const auto visible = visibleBounds (image, { 0, 0, frameWidth, frameHeight });
        turningArea = frameWidth > 0 && frameHeight > 0
                          ? juce::Rectangle<int>::leftTopRightBottom (visible.getX() * width / frameWidth,
                                                                      visible.getY() * height / frameHeight,
                                                                      (visible.getRight() * width + frameWidth - 1) / frameWidth,
                                                                      (visible.getBottom() * height + frameHeight - 1) / frameHeight)
                                .expanded (1)
                                .getIntersection (getLocalBounds())
                          : getLocalBounds();
    }
    return true;
}

void Reel::setNumColumns (int n)
{
    if (n != numColumns && n > 0)
    {
        numColumns = n;
        frameWidth = image.getWidth() / n;
    }
}

void Reel::setColumn (int c)
{
    if (c != column)
    {
        column = c;
        repaint();
    }
}

void Reel::setBackdrop (Backdrop panel)
{
    backdrop = std::move (panel);
    setOpaque (backdrop.picture.isValid());
    repaint();
}

void Reel::setFast (bool f)
{
    if (f != fast)
    {
        fast = f;
        startTimer (fast ? 23 : 41);
    }
}

bool Reel::isTurning() const noexcept
{
    return *state == continuous || (*state == sync && playing.load (std::memory_order_relaxed));
}

// A reel standing still would paint the same frame again, so it is only repainted when it turns
// or when its picture has just arrived.
void Reel::timerCallback()
{
    if (!drawnSinceReady && pictureReady())
        repaint();
    else if (isTurning())
        repaint (turningArea);
}

void Reel::paint (juce::Graphics& g)
{
    frameCounter %= numFrames;
    if (!pictureReady() && backdrop.picture.isValid())
        drawPicturePart (g, backdrop.picture, backdrop.picture.getBounds(), backdrop.area);
    else if (pictureReady())
    {
        drawFrameOnBackdrop (g, image, frameWidth, frameHeight, frameCounter, column, getLocalBounds(), backdrop);
        drawnSinceReady = true;
    }

    if (isTurning())
        ++frameCounter;
}

Gradient::~Gradient() = default;

void Gradient::paint (juce::Graphics& g)
{
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff000000), 0.0f, 0.0f, juce::Colour (0x00000000), 0.0f, (float) getHeight(), false));
    g.fillRect (getLocalBounds());
}
} // namespace VNT

#include "CalvoraComponents.h"

#include <map>

namespace VNT
{
Reel::Reel (const juce::String& name, int frames, juce::Rectangle<int> position, std::atomic<bool>& transportPlaying, ReelsState* reelsState)
    : strip (name, frames)
    , state (reelsState)
    , playing (transportPlaying)
{
    setBounds (position.getX(), position.getY(), width, height);
    updateTurningArea();
    startTimer (41);
}

Reel::~Reel() = default;

// Every frame is the same flange turned, so the first frame's visible part bounds them all.
void Reel::updateTurningArea()
{
    const auto frameSize = strip.getFrameSize();
    if (frameSize.x <= 0 || frameSize.y <= 0)
    {
        turningArea = getLocalBounds();
        return;
    }

    // The same for every reel with this strip, so found once per process (message thread only).
    static std::map<juce::String, juce::Rectangle<int>> visibleParts;
    auto found = visibleParts.find (strip.getName());
    if (found == visibleParts.end())
        found = visibleParts.emplace (strip.getName(), visibleBounds (strip.getFrame (0, 0))).first;
    const auto visible = found->second;
    turningArea = juce::Rectangle<int>::leftTopRightBottom (visible.getX() * width / frameSize.x,
                                                            visible.getY() * height / frameSize.y,
                                                            (visible.getRight() * width + frameSize.x - 1) / frameSize.x,
                                                            (visible.getBottom() * height + frameSize.y - 1) / frameSize.y)
                      .expanded (1)
                      .getIntersection (getLocalBounds());
}

void Reel::setNumColumns (int n)
{
    strip.setLayout (strip.getNumFrames(), n);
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

// A reel standing still would paint the same frame again, so it is only repainted when it turns.
void Reel::timerCallback()
{
    if (isTurning())
        repaint (turningArea);
}

void Reel::paint (juce::Graphics& g)
{
    frameCounter %= strip.getNumFrames();
    strip.drawOnBackdrop (g, frameCounter, column, getLocalBounds(), backdrop);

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

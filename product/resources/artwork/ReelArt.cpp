#include "Art.h"
#include "Effects.h"
#include "Materials.h"
#include "Palette.h"
#include "PanelLayout.h"

// The tape reels: an aluminium reel with three windows over a tape pack, turning clockwise. A reel
// looks the same after a third of a turn, so each strip covers exactly that third: the frame after
// the last is the first again and the loop has no seam. Outside the flange the frames are clear,
// so the deck, the tape path and the reel's shadow on the panel show through the windows.
namespace Artwork
{
namespace
{
    constexpr float third = juce::MathConstants<float>::twoPi / 3.0f;
    const juce::Point<float> centre{ Layout::reelWidth * 0.5f, Layout::reelHeight * 0.5f };

    juce::Point<float> polar (float radius, float angle)
    {
        return centre + juce::Point<float> (radius * std::sin (angle), -radius * std::cos (angle));
    }

    juce::Path disc (float radius)
    {
        juce::Path p;
        p.addEllipse (juce::Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (centre));
        return p;
    }

    // One window: a ring sector with generously rounded corners.
    juce::Path window (float middle)
    {
        const float outerHalf = 0.74f;
        const float innerHalf = 0.55f;
        juce::Path sector;
        sector.addCentredArc (centre.x, centre.y, Layout::windowOuter, Layout::windowOuter, 0.0f, middle - outerHalf, middle + outerHalf, true);
        sector.addCentredArc (centre.x, centre.y, Layout::windowInner, Layout::windowInner, 0.0f, middle + innerHalf, middle - innerHalf, false);
        sector.closeSubPath();
        return sector.createPathWithRoundedCorners (9.0f);
    }

    juce::Path windows (float rotation)
    {
        juce::Path p;
        for (int i = 0; i < 3; ++i)
            p.addPath (window (rotation + third * (float) i));
        return p;
    }

    void drawPack (Canvas& canvas, float packRadius, juce::Colour tape)
    {
        auto& g = canvas.g();
        const auto pack = disc (packRadius);

        // The wound edges of the tape: a satin surface with a soft sheen from above.
        juce::ColourGradient fill (tape.brighter (0.35f), centre.x, centre.y - packRadius, tape.darker (0.5f), centre.x, centre.y + packRadius, false);
        fill.addColour (0.45, tape);
        g.setGradientFill (fill);
        g.fillPath (pack);

        g.setColour (juce::Colours::black.withAlpha (0.5f));
        g.drawEllipse (juce::Rectangle<float> (packRadius * 2.0f, packRadius * 2.0f).withCentre (centre), 0.8f);
    }

    void drawFlange (Canvas& canvas, float rotation, float packRadius)
    {
        auto& g = canvas.g();
        juce::Path flange = disc (Layout::flangeRadius);
        flange.addPath (windows (rotation));
        flange.setUsingNonZeroWinding (false);

        // The flange sits just in front of the pack and shades it inside the windows: close enough
        // for a crisp shadow, which also keeps the strip small.
        const auto pack = disc (packRadius);
        dropShadow (canvas, flange, Palette::shadowDirection * 3.0f, 0.0f, juce::Colours::black.withAlpha (0.5f), &pack);

        // Brushed aluminium turned on a lathe: the highlight is a bow tie across the light.
        // Brushed aluminium, lit from the upper left: one straight gradient keeps the strip small.
        juce::ColourGradient metal (juce::Colour (0xffd6d8db), centre.x, centre.y - 117.0f, juce::Colour (0xff7d8084), centre.x, centre.y + 117.0f, false);
        metal.addColour (0.45, juce::Colour (0xffb4b7ba));
        g.setGradientFill (metal);
        g.fillPath (flange);

        // The rolled rim.
        g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.75f), centre.x, centre.y - 117.0f, juce::Colours::black.withAlpha (0.5f), centre.x, centre.y + 117.0f, false));
        g.drawEllipse (juce::Rectangle<float> ((Layout::flangeRadius - 1.2f) * 2.0f, (Layout::flangeRadius - 1.2f) * 2.0f).withCentre (centre), 2.2f);

        // Three rivets on the spokes.
        for (int i = 0; i < 3; ++i)
        {
            const auto rivet = polar (34.0f, rotation + third * (float) i + third * 0.5f);
            juce::Path head;
            head.addEllipse (juce::Rectangle<float> (5.0f, 5.0f).withCentre (rivet));
            g.setColour (juce::Colours::black.withAlpha (0.35f));
            g.fillPath (head, juce::AffineTransform::translation (Palette::shadowDirection * 0.8f));
            g.setGradientFill (Materials::sphereGradient (rivet, 2.5f, Palette::aluminium, 0.6f));
            g.fillPath (head);
        }
    }

    void drawHub (Canvas& canvas, float rotation)
    {
        auto& g = canvas.g();
        const auto hub = disc (30.0f);
        dropShadow (canvas, hub, Palette::shadowDirection * 1.5f, 1.4f, juce::Colours::black.withAlpha (0.6f));
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff46484c), centre.x, centre.y - 30.0f, juce::Colour (0xff17181a), centre.x, centre.y + 30.0f, false));
        g.fillPath (hub);
        g.setColour (juce::Colours::white.withAlpha (0.2f));
        g.drawEllipse (juce::Rectangle<float> (59.0f, 59.0f).withCentre (centre), 0.7f);

        // The spindle lock: three ears around a chrome cap, turning with the reel.
        juce::Path lock;
        for (int i = 0; i < 3; ++i)
        {
            const float a = rotation + third * (float) i;
            juce::Path ear;
            ear.addRoundedRectangle (-4.5f, -20.0f, 9.0f, 20.0f, 3.5f);
            lock.addPath (ear, juce::AffineTransform::rotation (a).translated (centre));
        }
        lock.addPath (disc (11.0f));
        lock.setUsingNonZeroWinding (true);
        dropShadow (canvas, lock, Palette::shadowDirection * 1.8f, 1.2f, juce::Colours::black.withAlpha (0.7f));
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xffd9dbde), centre.x, centre.y - 20.0f, juce::Colour (0xff6b6e73), centre.x, centre.y + 20.0f, false));
        g.fillPath (lock);
        g.setColour (juce::Colours::black.withAlpha (0.45f));
        g.strokePath (lock, juce::PathStrokeType (0.6f));

        const auto cap = disc (6.0f);
        g.setGradientFill (Materials::sphereGradient (centre, 6.0f, Palette::chrome, 0.6f));
        g.fillPath (cap);
    }

    juce::Image drawReel (int frames, float packRadius, const std::vector<juce::Colour>& tapes)
    {
        const int frameWidth = (int) Layout::reelWidth * 2;
        const int frameHeight = (int) Layout::reelHeight * 2;
        return drawFilmStrip (frameWidth, frameHeight, (int) tapes.size(), frames, Layout::reelWidth, Layout::reelHeight, [&] (Canvas& canvas, int column, int frame)
                              {
                const float rotation = third * (float) frame / (float) frames;
                drawPack (canvas, packRadius, tapes[(size_t) column]);
                drawFlange (canvas, rotation, packRadius);
                drawHub (canvas, rotation); });
    }
} // namespace

juce::Image drawLeftReel()
{
    return drawReel (24, Layout::supplyPack, { Palette::tapeBlack, Palette::tapeBlue, Palette::tapeRed });
}

juce::Image drawRightReel()
{
    return drawReel (12, Layout::takeUpPack, { Palette::tapeBlack });
}
} // namespace Artwork

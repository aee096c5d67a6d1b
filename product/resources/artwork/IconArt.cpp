#include "Art.h"
#include "Effects.h"
#include "Materials.h"
#include "Palette.h"

// The application icon: the deck seen from the front, two aluminium reels over a dark plate with
// the tape running along the bottom past the head. Designed on a 256-unit square whose main edges
// and centres fall on whole pixels at every size we ship. Small icons lose the parts that would
// only blur the silhouette: below 48 pixels the shadows, screws and roller and head detail, and
// at 16 the reel windows, where a reel is a plain flange round the tape pack and hub.
namespace Artwork
{
namespace
{
    constexpr float grid = 256.0f;
    constexpr float third = juce::MathConstants<float>::twoPi / 3.0f;

    // The reels: supply on the left, full; take-up on the right, nearly empty.
    const juce::Point<float> supplyCentre{ 80.0f, 96.0f };
    const juce::Point<float> takeUpCentre{ 176.0f, 96.0f };
    constexpr float flangeRadius = 46.0f;
    constexpr float supplyPack = 42.0f;
    constexpr float takeUpPack = 26.0f;

    // The tape's path below the reels.
    const juce::Point<float> leftRoller{ 48.0f, 196.0f };
    const juce::Point<float> rightRoller{ 208.0f, 196.0f };
    constexpr float rollerRadius = 10.0f;
    const juce::Rectangle<float> headBlock{ 110.0f, 176.0f, 36.0f, 30.0f };

    // Brown oxide, lighter than the deck so the packs read through the windows.
    const juce::Colour oxide{ 0xff7a5236 };

    enum class Detail
    {
        tiny,
        small,
        fine
    };

    juce::Path disc (juce::Point<float> centre, float radius)
    {
        juce::Path p;
        p.addEllipse (juce::Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (centre));
        return p;
    }

    void drawPlate (Canvas& canvas, Detail detail)
    {
        auto& g = canvas.g();
        const bool fine = detail == Detail::fine;
        const juce::Rectangle<float> outline (16.0f, 16.0f, 224.0f, 224.0f);

        juce::Path plate;
        plate.addRoundedRectangle (outline, 36.0f);
        if (fine)
            dropShadow (canvas, plate, Palette::shadowDirection * 5.0f, 5.0f, juce::Colours::black.withAlpha (0.45f));

        // An aluminium frame around the painted deck, so the icon keeps its edge on a dark desktop.
        g.setGradientFill (juce::ColourGradient (Palette::aluminium, 0.0f, outline.getY(), Palette::aluminiumDark.darker (0.4f), 0.0f, outline.getBottom(), false));
        g.fillPath (plate);

        const float frame = fine ? 8.0f : grid / (float) canvas.image().getWidth();
        juce::Path deck;
        deck.addRoundedRectangle (outline.reduced (frame), 36.0f - frame);
        g.setGradientFill (juce::ColourGradient (Palette::deckPaint.brighter (0.35f), 0.0f, outline.getY(), Palette::deckPaint.darker (0.3f), 0.0f, outline.getBottom(), false));
        g.fillPath (deck);
        if (fine)
        {
            innerShadow (canvas, deck, Palette::shadowDirection * 2.0f, 2.0f, juce::Colours::black.withAlpha (0.6f));
            for (const auto corner : { juce::Point<float> (40.0f, 40.0f), { 216.0f, 40.0f }, { 40.0f, 216.0f }, { 216.0f, 216.0f } })
                Materials::screw (canvas, corner, 5.0f, 0.6f);
        }
    }

    // Down from the supply pack, round the left roller, across the head, round the right roller
    // and up to the take-up pack.
    void drawTape (Canvas& canvas, float width)
    {
        auto& g = canvas.g();
        const float r = rollerRadius + width * 0.5f;
        juce::Path tape;
        tape.startNewSubPath (supplyCentre.x - supplyPack + width * 0.5f, supplyCentre.y);
        tape.lineTo (leftRoller.x - r, leftRoller.y);
        tape.addCentredArc (leftRoller.x, leftRoller.y, r, r, 0.0f, -juce::MathConstants<float>::halfPi, -juce::MathConstants<float>::pi);
        tape.lineTo (rightRoller.x, rightRoller.y + r);
        tape.addCentredArc (rightRoller.x, rightRoller.y, r, r, 0.0f, juce::MathConstants<float>::pi, juce::MathConstants<float>::halfPi);
        tape.lineTo (takeUpCentre.x + takeUpPack - width * 0.5f, takeUpCentre.y);
        g.setColour (oxide);
        g.strokePath (tape, juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::butt));
    }

    void drawTransport (Canvas& canvas, Detail detail)
    {
        auto& g = canvas.g();
        const bool fine = detail == Detail::fine;
        for (const auto roller : { leftRoller, rightRoller })
        {
            const auto shape = disc (roller, rollerRadius);
            if (fine)
                dropShadow (canvas, shape, Palette::shadowDirection * 2.0f, 1.5f, juce::Colours::black.withAlpha (0.6f));
            g.setGradientFill (Materials::sphereGradient (roller, rollerRadius, Palette::chrome, 0.4f));
            g.fillPath (shape);
            if (fine)
            {
                g.setColour (Palette::rubber);
                g.fillPath (disc (roller, 3.0f));
            }
        }

        // The head: a chrome block with its gap facing the tape.
        juce::Path head;
        head.addRoundedRectangle (headBlock, fine ? 5.0f : 2.0f);
        if (fine)
            dropShadow (canvas, head, Palette::shadowDirection * 3.0f, 2.0f, juce::Colours::black.withAlpha (0.6f));
        g.setGradientFill (juce::ColourGradient (Palette::chrome, headBlock.getX(), headBlock.getY(), Palette::aluminiumDark.darker (0.3f), headBlock.getRight(), headBlock.getBottom(), false));
        g.fillPath (head);
        if (fine)
        {
            g.setColour (Palette::engravingInk);
            g.fillRect (juce::Rectangle<float> (headBlock.getCentreX() - 1.0f, headBlock.getY() + 4.0f, 2.0f, headBlock.getHeight() - 4.0f));
        }
    }

    void drawReel (Canvas& canvas, juce::Point<float> centre, float packRadius, float rotation, Detail detail)
    {
        auto& g = canvas.g();
        const bool fine = detail == Detail::fine;

        // The tape pack, seen through the windows.
        g.setGradientFill (juce::ColourGradient (oxide.brighter (0.3f), centre.x, centre.y - packRadius, oxide.darker (0.6f), centre.x, centre.y + packRadius, false));
        g.fillPath (disc (centre, packRadius));

        juce::Path flange = disc (centre, flangeRadius);
        if (detail == Detail::tiny)
        {
            // A ring of flange round the pack.
            flange.addPath (disc (centre, flangeRadius - 16.0f));
        }
        for (int i = 0; detail != Detail::tiny && i < 3; ++i)
        {
            const float middle = rotation + third * (float) i;
            juce::Path window;
            window.addCentredArc (centre.x, centre.y, 39.0f, 39.0f, 0.0f, middle - 0.72f, middle + 0.72f, true);
            window.addCentredArc (centre.x, centre.y, 16.0f, 16.0f, 0.0f, middle + 0.45f, middle - 0.45f, false);
            window.closeSubPath();
            flange.addPath (window.createPathWithRoundedCorners (5.0f));
        }
        flange.setUsingNonZeroWinding (false);

        const auto pack = disc (centre, packRadius);
        dropShadow (canvas, flange, Palette::shadowDirection * 2.5f, fine ? 1.0f : 0.0f, juce::Colours::black.withAlpha (0.55f), &pack);
        if (fine)
            dropShadow (canvas, disc (centre, flangeRadius), Palette::shadowDirection * 4.0f, 4.0f, juce::Colours::black.withAlpha (0.5f));

        juce::ColourGradient metal (juce::Colour (0xffe2e4e7), centre.x, centre.y - flangeRadius, juce::Colour (0xff7d8084), centre.x, centre.y + flangeRadius, false);
        metal.addColour (0.45, juce::Colour (0xffb4b7ba));
        g.setGradientFill (metal);
        g.fillPath (flange);

        if (fine)
        {
            g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.8f), centre.x, centre.y - flangeRadius, juce::Colours::black.withAlpha (0.5f), centre.x, centre.y + flangeRadius, false));
            g.drawEllipse (juce::Rectangle<float> ((flangeRadius - 1.0f) * 2.0f, (flangeRadius - 1.0f) * 2.0f).withCentre (centre), 1.5f);
        }

        // The hub and its chrome cap.
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff46484c), centre.x, centre.y - 11.0f, juce::Colour (0xff17181a), centre.x, centre.y + 11.0f, false));
        g.fillPath (disc (centre, 11.0f));
        g.setGradientFill (Materials::sphereGradient (centre, 5.0f, Palette::chrome, 0.6f));
        g.fillPath (disc (centre, 5.0f));
    }
} // namespace

juce::Image drawIcon (int size)
{
    Canvas canvas (size, size, juce::AffineTransform::scale ((float) size / grid));
    const auto detail = size >= 48 ? Detail::fine : (size > 16 ? Detail::small : Detail::tiny);

    drawPlate (canvas, detail);
    drawTape (canvas, juce::jmax (4.0f, grid / (float) size));
    drawTransport (canvas, detail);
    // The reels stand at different angles, as they would mid-wind.
    drawReel (canvas, supplyCentre, supplyPack, 0.0f, detail);
    drawReel (canvas, takeUpCentre, takeUpPack, 0.5f, detail);
    return canvas.image();
}
} // namespace Artwork

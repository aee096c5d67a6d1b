/*
 * Draws the deck that lies under the reels, in editor pixels, from file-scope constants derived
 * from the layout's reel origins and pack radii. drawTransport paints back to front: turntables,
 * heads under their cover, the tape, arms and rollers, the capstan, then the reels' shadows and
 * the engraved captions. The tape path is built from the same constants as the rollers and pack
 * edges, so moving a reel, pack or roller moves the tape with it. The reels themselves are not
 * drawn here.
 */
#include "Effects.h"
#include "Materials.h"
#include "Palette.h"
#include "PanelLayout.h"
#include "PanelParts.h"
#include "Typography.h"

// The reel deck: the tape runs from the right side of the supply pack straight down, round a
// guide roller, across erase, record and play heads, between capstan and pinch roller, round a
// second roller and up onto the left side of the take-up pack. Both reels turn clockwise.
namespace Artwork
{
namespace
{
    using namespace Layout;

    const auto supply = reelCentre (leftReelOrigin);
    const auto takeUp = reelCentre (rightReelOrigin);

    constexpr float rollerRadius = 9.0f;
    constexpr float tapeY = 257.0f;
    // The right edge of the supply pack; takeUpX below is the left edge of the take-up pack, where
    // the tape leaves and reaches the reels.
    const float supplyX = supply.x + supplyPack;
    const float takeUpX = takeUp.x - takeUpPack;
    // Each roller centre sits one radius off both the pack edge and tapeY, so its outer side lines
    // up with the pack edge and its bottom with the tape run. For example, the left roller's
    // leftmost point is (supplyX, tapeY - 9) and its lowest point is (supplyX + 9, tapeY).
    const juce::Point<float> leftRoller{ supplyX + rollerRadius, tapeY - rollerRadius };
    const juce::Point<float> rightRoller{ takeUpX - rollerRadius, tapeY - rollerRadius };
    const float headXs[] = { 470.0f, 502.0f, 534.0f };
    // With radius 3.2 the capstan spans tapeY - 7.4 to tapeY - 1, and the pinch roller (radius
    // 9.5) starts at tapeY + 0.8, so the tape run passes between them.
    const juce::Point<float> capstan{ 568.0f, tapeY - 4.2f };
    const juce::Point<float> pinchRoller{ 568.0f, tapeY + 10.3f };

    juce::Path circle (juce::Point<float> centre, float radius)
    {
        juce::Path p;
        p.addEllipse (juce::Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (centre));
        return p;
    }

    void drawTurntable (Canvas& canvas, juce::Point<float> centre)
    {
        auto& g = canvas.g();
        const auto table = circle (centre, 64.0f);
        dropShadow (canvas, table, Palette::shadowDirection * 2.0f, 2.0f, juce::Colours::black.withAlpha (0.6f));
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff3a3c3f), centre.x - 40.0f, centre.y - 50.0f, juce::Colour (0xff121314), centre.x + 40.0f, centre.y + 50.0f, false));
        g.fillPath (table);
        g.setColour (juce::Colours::white.withAlpha (0.12f));
        g.drawEllipse (juce::Rectangle<float> (124.0f, 124.0f).withCentre (centre), 0.8f);
    }

    void drawRoller (Canvas& canvas, juce::Point<float> centre, float radius, juce::Colour body)
    {
        auto& g = canvas.g();
        const auto roller = circle (centre, radius);
        dropShadow (canvas, roller, Palette::shadowDirection * 2.5f, 1.6f, juce::Colours::black.withAlpha (0.65f));
        g.setGradientFill (Materials::sphereGradient (centre, radius, body, 0.5f));
        g.fillPath (roller);
        g.setColour (juce::Colours::black.withAlpha (0.5f));
        g.drawEllipse (juce::Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (centre), 0.5f);
        const auto hub = circle (centre, radius * 0.35f);
        g.setGradientFill (Materials::sphereGradient (centre, radius * 0.35f, Palette::chrome, 0.6f));
        g.fillPath (hub);
    }

    void drawHeads (Canvas& canvas)
    {
        auto& g = canvas.g();
        // Drawn after the heads, this cover hides their lower parts: the shields span tapeY + 1 to
        // tapeY + 25, while the cover starts 15 pixels below tapeY.
        const juce::Rectangle<float> cover (450.0f, 272.0f, 104.0f, 20.0f);

        for (auto x : headXs)
        {
            // A head: a shielded block with a rounded top whose chrome pole piece touches the
            // tape from below.
            juce::Path shield;
            shield.addRoundedRectangle (x - 10.0f, tapeY + 1.0f, 20.0f, 24.0f, 7.0f, 7.0f, true, true, false, false);
            dropShadow (canvas, shield, Palette::shadowDirection * 2.5f, 1.5f, juce::Colours::black.withAlpha (0.7f));
            g.setGradientFill (juce::ColourGradient (juce::Colour (0xff7c8086), x - 10.0f, 0.0f, juce::Colour (0xff2b2d31), x + 10.0f, 0.0f, false));
            g.fillPath (shield);
            g.setColour (juce::Colours::black.withAlpha (0.6f));
            g.strokePath (shield, juce::PathStrokeType (0.5f));

            juce::Path pole;
            // The pole piece rises to tapeY + 0.8, just under the tape run, and a 0.7-pixel dark
            // bar is drawn down its middle for 5 pixels.
            pole.addRoundedRectangle (x - 4.5f, tapeY + 0.8f, 9.0f, 14.0f, 4.0f, 4.0f, true, true, false, false);
            g.setGradientFill (juce::ColourGradient (juce::Colour (0xfff3f4f6), x - 4.5f, 0.0f, juce::Colour (0xff8a8e94), x + 4.5f, 0.0f, false));
            g.fillPath (pole);
            g.setColour (juce::Colour (0xff1c1d20));
            g.fillRect (juce::Rectangle<float> (x - 0.35f, tapeY + 0.8f, 0.7f, 5.0f));
        }

        juce::Path plate;
        plate.addRoundedRectangle (cover, 3.0f);
        dropShadow (canvas, plate, Palette::shadowDirection * 3.0f, 2.0f, juce::Colours::black.withAlpha (0.7f));
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff323337), 0.0f, cover.getY(), juce::Colour (0xff141416), 0.0f, cover.getBottom(), false));
        g.fillPath (plate);
        g.setColour (juce::Colours::white.withAlpha (0.22f));
        g.drawLine (cover.getX() + 3.0f, cover.getY() + 0.5f, cover.getRight() - 3.0f, cover.getY() + 0.5f, 0.6f);

        const auto small = Typography::font (Weight::semibold, 6.0f, 0.1f);
        const char* names[] = { "ERASE", "REC", "PLAY" };
        // Labels are centred on headXs, so names must stay in the same order as the head
        // positions.
        for (int i = 0; i < 3; ++i)
            Materials::silkScreen (canvas, Typography::line (names[i], small, { headXs[i], cover.getY() + 12.5f }, juce::Justification::horizontallyCentred), Palette::silkScreenDim);
    }

    // A swinging arm carrying a roller, from the roller's centre to its pivot on the plate.
    void drawArm (Canvas& canvas, juce::Point<float> roller, juce::Point<float> pivot)
    {
        auto& g = canvas.g();
        juce::Path line, arm;
        line.addLineSegment ({ roller, pivot }, 0.0f);
        // Stroking the zero-width segment 5 pixels wide with rounded ends turns it into a fillable
        // outline for both the shadow and the fill; the gradient then spans the arm's height plus
        // 3 pixels each way.
        juce::PathStrokeType (5.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded).createStrokedPath (arm, line);
        dropShadow (canvas, arm, Palette::shadowDirection * 2.0f, 1.2f, juce::Colours::black.withAlpha (0.6f));
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff55585d), 0.0f, juce::jmin (roller.y, pivot.y) - 3.0f, juce::Colour (0xff202124), 0.0f, juce::jmax (roller.y, pivot.y) + 3.0f, false));
        g.fillPath (arm);
        // The pivot stub is drawn after the arm so it sits on the arm's far end.
        drawRoller (canvas, pivot, 3.2f, Palette::aluminiumDark);
    }

    juce::Path tapePath()
    {
        juce::Path path;
        // Starts at the supply pack's edge level with the reel's centre and, at the end, rises
        // likewise to the take-up reel's centre height.
        path.startNewSubPath (supplyX, supply.y);
        path.lineTo (supplyX, leftRoller.y);
        // JUCE arc angles run clockwise from twelve o'clock, so going from -halfPi to -pi sweeps
        // from the roller's left side round its bottom, meeting the horizontal run at tapeY.
        path.addCentredArc (leftRoller.x, leftRoller.y, rollerRadius, rollerRadius, 0.0f, -juce::MathConstants<float>::halfPi, -juce::MathConstants<float>::pi, false);
        path.lineTo (rightRoller.x, tapeY);
        // From the right roller's bottom (pi) round to its right side (halfPi), which lies at x
        // takeUpX, where the tape turns straight up.
        path.addCentredArc (rightRoller.x, rightRoller.y, rollerRadius, rollerRadius, 0.0f, juce::MathConstants<float>::pi, juce::MathConstants<float>::halfPi, false);
        path.lineTo (takeUpX, takeUp.y);
        return path;
    }

    void drawTape (Canvas& canvas)
    {
        auto& g = canvas.g();
        juce::Path strand;
        // The stroke is turned into an outline so one shape serves as both shadow and fill; a
        // 0.4-pixel highlight of the same path is then laid half a pixel up and to the left.
        juce::PathStrokeType (1.7f).createStrokedPath (strand, tapePath());
        dropShadow (canvas, strand, Palette::shadowDirection * 2.2f, 1.0f, juce::Colours::black.withAlpha (0.5f));
        g.setColour (Palette::tapeEdge);
        g.fillPath (strand);
        g.setColour (juce::Colours::white.withAlpha (0.12f));
        g.strokePath (tapePath(), juce::PathStrokeType (0.4f), juce::AffineTransform::translation (-0.5f, -0.5f));
    }
} // namespace

void Panel::drawTransport (Canvas& canvas)
{
    auto& g = canvas.g();
    drawTurntable (canvas, supply);
    drawTurntable (canvas, takeUp);

    drawHeads (canvas);
    drawTape (canvas);
    // Tension arms carry the guide rollers; the pinch roller hangs on an arm to its right.
    drawArm (canvas, leftRoller, leftRoller.translated (-14.0f, 26.0f));
    drawArm (canvas, rightRoller, rightRoller.translated (14.0f, 26.0f));
    // The guide rollers come after their arms, whose pivots lie 14 pixels outward and 26 down, so
    // each roller covers its arm's end.
    drawRoller (canvas, leftRoller, rollerRadius, Palette::aluminiumDark);
    drawRoller (canvas, rightRoller, rollerRadius, Palette::aluminiumDark);
    // The pinch roller's arm goes down and right to its pivot; the roller itself is brighter
    // rubber and slightly larger than the guide rollers.
    drawArm (canvas, pinchRoller, { 590.0f, 283.0f });
    drawRoller (canvas, pinchRoller, 9.5f, Palette::rubber.brighter (0.3f));

    const auto shaft = circle (capstan, 3.2f);
    dropShadow (canvas, shaft, Palette::shadowDirection * 1.5f, 0.8f, juce::Colours::black.withAlpha (0.7f));
    g.setGradientFill (Materials::sphereGradient (capstan, 3.2f, Palette::aluminium, 0.35f));
    g.fillPath (shaft);
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    g.drawEllipse (juce::Rectangle<float> (6.4f, 6.4f).withCentre (capstan), 0.5f);

    // The reels stand off the plate and shade it; the shadow shows around the flanges and
    // through their windows.
    dropShadow (canvas, circle (supply, flangeRadius), Palette::shadowDirection * 9.0f, 6.0f, juce::Colours::black.withAlpha (0.6f));
    // Both reel shadows are drawn after every deck part, so at 9 times the shadow direction they
    // fall over turntables, rollers and tape alike.
    dropShadow (canvas, circle (takeUp, flangeRadius), Palette::shadowDirection * 9.0f, 6.0f, juce::Colours::black.withAlpha (0.6f));

    const auto caption = Typography::font (Weight::semibold, 8.5f, 0.2f);
    // Captions sit at y 262, just below the tape run at 257, centred under each reel.
    Materials::engrave (canvas, Typography::line ("SUPPLY", caption, { supply.x, 262.0f }, juce::Justification::horizontallyCentred), Palette::engravingInk);
    Materials::engrave (canvas, Typography::line ("TAKE-UP", caption, { takeUp.x, 262.0f }, juce::Justification::horizontallyCentred), Palette::engravingInk);

    // The product's name, engraved at the top of the plate between the reels.
    Materials::engrave (canvas, Typography::line ("Calvora", Typography::font (Weight::semibold, 24.0f, 0.04f), { (supply.x + takeUp.x) * 0.5f, 42.0f }, juce::Justification::horizontallyCentred), Palette::engravingInk);
    Materials::engrave (canvas, Typography::line (juce::String::fromUTF8 ("TWO-TRACK  \xc2\xbc-INCH  RECORDER"), Typography::font (Weight::semibold, 6.5f, 0.22f), { (supply.x + takeUp.x) * 0.5f, 54.0f }, juce::Justification::horizontallyCentred), Palette::engravingInk.withAlpha (0.85f));
}
} // namespace Artwork

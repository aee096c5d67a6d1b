/*
 * Prints the control deck's markings and draws its bezels and plates. drawMarkings runs the knob
 * shadows and scales, the meter bezels and labels, the key group titles, the badge and the name
 * plate in that order, which is also their paint order, each placed from the Layout rectangles.
 * Text goes through print, which turns a line into a path and lays it with Materials::silkScreen.
 * Knob scales use knobAngle, the mapping the knob strip's pointer follows with frame / (frames -
 * 1), so tick i of n agrees with the frame at proportion i / n.
 */
#include "Effects.h"
#include "Emblem.h"
#include "Materials.h"
#include "Palette.h"
#include "PanelLayout.h"
#include "PanelParts.h"
#include "Typography.h"

// Screen printing and fittings of the control deck. Scales are printed outside each knob's body,
// labels sit beside or between the controls' rectangles, never under a control's opaque parts.
namespace Artwork
{
namespace
{
    using namespace Layout;

    // Shared rows: knob and meter titles sit on the first, key position names on the second, and
    // group titles and the maker line on the third.
    constexpr float titleBaseline = 361.0f;
    constexpr float positionBaseline = 506.0f;
    constexpr float groupBaseline = 561.5f;

    juce::Font titleFont() { return Typography::font (Weight::semibold, 10.0f, 0.14f); }
    juce::Font smallFont() { return Typography::font (Weight::semibold, 7.8f, 0.08f); }

    void print (Canvas& canvas, const juce::String& text, const juce::Font& font, juce::Point<float> anchor, juce::Justification justification, juce::Colour ink = Palette::silkScreen)
    {
        Materials::silkScreen (canvas, Typography::line (text, font, anchor, justification), ink);
    }

    juce::Point<float> polar (juce::Point<float> centre, float radius, float angle)
    {
        return centre + juce::Point<float> (radius * std::sin (angle), -radius * std::cos (angle));
    }

    // Ticks and numbers around a knob, placed with the same arc the knob's pointer follows.
    // Sizes are for the large knob and scale with the knob's rectangle.
    void drawKnobScale (Canvas& canvas, juce::Rectangle<int> bounds, int intervals, int numberEvery, const std::function<juce::String (int)>& number)
    {
        auto& g = canvas.g();
        const auto centre = bounds.toFloat().getCentre();
        // s is the knob's width over the large knob's 98, so the large knob draws at 1 and a
        // smaller one shrinks every radius in step. The number font stops shrinking at 0.9 of its
        // size.
        const float s = (float) bounds.getWidth() / 98.0f;
        const auto numbers = Typography::font (Weight::semibold, 8.6f * juce::jmax (0.9f, s), 0.02f);

        for (int i = 0; i <= intervals; ++i)
        {
            const float a = knobAngle ((float) i / (float) intervals);
            // With numberEvery 2, every other tick from i = 0 is major and numbered. For example,
            // the level scale's 16 intervals give 9 numbers, and wow's 20 intervals give 11
            // numbers, 0 … 10 through i / 2.
            const bool major = i % numberEvery == 0;
            juce::Path tick;
            tick.startNewSubPath (polar (centre, 43.5f * s, a));
            tick.lineTo (polar (centre, (major ? 49.5f : 47.0f) * s, a));
            g.setColour (Palette::silkScreen.withAlpha (major ? 1.0f : 0.75f));
            g.strokePath (tick, juce::PathStrokeType (major ? 1.1f : 0.7f));

            if (major)
                print (canvas, number (i), numbers, polar (centre, 57.5f * s + (s < 1.0f ? 2.5f : 0.0f), a), juce::Justification::centred);
        }
    }

    void drawKnobScales (Canvas& canvas)
    {
        // The soft shadows the knobs cast on the deck: the same for every frame of their strip.
        for (auto bounds : { recLevel, playbackLevel, wowFlutter })
        {
            // s matches drawKnobScale's scale, so the shadow's offset and blur shrink with the
            // knob.
            const float s = (float) bounds.getWidth() / 98.0f;
            juce::Path skirt;
            skirt.addEllipse (juce::Rectangle<float> (knobSkirtRadius * 2.0f * s, knobSkirtRadius * 2.0f * s).withCentre (bounds.toFloat().getCentre()));
            dropShadow (canvas, skirt, Palette::shadowDirection * (4.0f * s), 3.5f * s, juce::Colours::black.withAlpha (0.75f));
        }

        // Level: -24 … +24 dB in steps of 3 dB, numbered every 6 dB.
        const auto level = [] (int i)
        {
            // i runs 0 … 16: i = 0 gives -24, 8 gives 0 and 16 gives +24. Only even i is numbered,
            // so the labels read -24, -18 … +24. Zero gets no sign.
            const int db = i * 3 - 24;
            if (db == 0)
                return juce::String ("0");
            return (db < 0 ? juce::String::fromUTF8 ("\xe2\x88\x92") : juce::String ("+")) + juce::String (std::abs (db));
        };
        for (auto bounds : { recLevel, playbackLevel })
        {
            drawKnobScale (canvas, bounds, 16, 2, level);
            // The unit goes 47 units below the knob's centre, printed in the dimmer ink.
            print (canvas, "dB", smallFont(), { (float) bounds.getCentreX(), (float) bounds.getCentreY() + 47.0f }, juce::Justification::centred, Palette::silkScreenDim);
        }
        print (canvas, "REC LEVEL", titleFont(), { (float) recLevel.getCentreX(), titleBaseline }, juce::Justification::horizontallyCentred);
        print (canvas, "PLAYBACK LEVEL", titleFont(), { (float) playbackLevel.getCentreX(), titleBaseline }, juce::Justification::horizontallyCentred);

        // Wow and flutter: 0 … 10 in half steps.
        drawKnobScale (canvas, wowFlutter, 20, 2, [] (int i)
                       { return juce::String (i / 2); });
        print (canvas, "WOW & FLUTTER", titleFont(), { (float) wowFlutter.getCentreX(), titleBaseline }, juce::Justification::horizontallyCentred);
    }

    void drawMeterBezel (Canvas& canvas, juce::Rectangle<int> meter)
    {
        auto& g = canvas.g();
        const auto face = meter.toFloat();
        juce::Path bezel;
        // The bezel reaches 7 units around the face. A thin highlight at 6.6 units traces its
        // edge, and a near-black rim 1.3 units out frames the face.
        bezel.addRoundedRectangle (face.expanded (7.0f), 5.0f);
        dropShadow (canvas, bezel, Palette::shadowDirection * 3.0f, 2.5f, juce::Colours::black.withAlpha (0.8f));
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff4a4c50), face.getX(), face.getY() - 7.0f, juce::Colour (0xff131416), face.getX() + 30.0f, face.getBottom() + 7.0f, false));
        g.fillPath (bezel);
        g.setColour (juce::Colours::white.withAlpha (0.22f));
        g.drawRoundedRectangle (face.expanded (6.6f), 4.8f, 0.6f);
        g.setColour (juce::Colour (0xff050505));
        g.fillRoundedRectangle (face.expanded (1.3f), 1.5f);

        // One screw 3.6 units diagonally out from each corner, inside the 7-unit bezel; the last
        // argument is taken from the screw's x, so it differs between left and right screws.
        for (auto corner : { face.getTopLeft().translated (-3.6f, -3.6f), face.getTopRight().translated (3.6f, -3.6f), face.getBottomLeft().translated (-3.6f, 3.6f), face.getBottomRight().translated (3.6f, 3.6f) })
            Materials::screw (canvas, corner, 1.9f, corner.x * 0.05f);
    }

    void drawMeters (Canvas& canvas)
    {
        drawMeterBezel (canvas, meterLeft);
        drawMeterBezel (canvas, meterRight);
        print (canvas, "LEFT", titleFont(), { (float) meterLeft.getCentreX(), titleBaseline }, juce::Justification::horizontallyCentred);
        print (canvas, "RIGHT", titleFont(), { (float) meterRight.getCentreX(), titleBaseline }, juce::Justification::horizontallyCentred);

        // Meter source switches: lever left reads the input, right the output.
        for (const auto& control : { controls[2], controls[3] })
        {
            // IN and OUT stand 3 units clear of the switch's left and right edges. Their
            // justification makes each word extend away from the switch.
            const auto r = control.bounds.toFloat();
            print (canvas, "IN", smallFont(), { r.getX() - 3.0f, r.getCentreY() }, juce::Justification::centredRight);
            print (canvas, "OUT", smallFont(), { r.getRight() + 3.0f, r.getCentreY() }, juce::Justification::centredLeft);
        }
    }

    // A group title under a row of keys; a group of several keys gets a bracket.
    void drawGroup (Canvas& canvas, const Control& control, int keys, const juce::String& title, const juce::StringArray& positions)
    {
        auto& g = canvas.g();
        const auto r = control.bounds.toFloat();
        // Each position name is centred over its key via keyCentreX; one-key groups pass no names.
        for (int n = 0; n < positions.size(); ++n)
            print (canvas, positions[n], smallFont(), { keyCentreX (r, keys, n), positionBaseline }, juce::Justification::horizontallyCentred);

        const float centreX = r.getCentreX();
        // The bracket runs from the outer edge of the first key to that of the last, with its ends
        // turned up 3 units. It breaks around the title: half the title's width plus 5 units on
        // each side. One-key groups print only the title.
        if (keys > 1)
        {
            const float left = keyCentreX (r, keys, 0) - keyWidth * 0.5f;
            const float right = keyCentreX (r, keys, keys - 1) + keyWidth * 0.5f;
            const float y = groupBaseline - 3.6f;
            const float gap = Typography::width (title, titleFont()) * 0.5f + 5.0f;
            juce::Path bracket;
            bracket.startNewSubPath (left, y - 3.0f);
            bracket.lineTo (left, y);
            bracket.lineTo (centreX - gap, y);
            bracket.startNewSubPath (centreX + gap, y);
            bracket.lineTo (right, y);
            bracket.lineTo (right, y - 3.0f);
            g.setColour (Palette::silkScreenDim);
            g.strokePath (bracket, juce::PathStrokeType (0.8f));
        }
        print (canvas, title, titleFont(), { centreX, groupBaseline }, juce::Justification::horizontallyCentred);
    }

    void drawKeyLabels (Canvas& canvas)
    {
        // The index into controls picks each group's rectangle, and keys says how many keys share
        // it.
        drawGroup (canvas, controls[0], 1, "POWER", {});
        drawGroup (canvas, controls[1], 1, "NOISE", {});
        drawGroup (canvas, controls[7], 3, "TAPE", { "BLACK", "BLUE", "RED" });
        drawGroup (canvas, controls[8], 3, "BIAS", { "NORMAL", "+3 dB", "+5 dB" });
        drawGroup (canvas, controls[9], 2, "SPEED", { "7.5 ips", "15 ips" });
    }

    void drawNamePlate (Canvas& canvas)
    {
        auto& g = canvas.g();
        // The plate is the collapse spot less 4 units at each side and 2 at top and bottom.
        const auto plate = collapseSpot.toFloat().reduced (4.0f, 2.0f);
        juce::Path shape;
        shape.addRoundedRectangle (plate, 3.0f);
        dropShadow (canvas, shape, Palette::shadowDirection * 2.5f, 2.0f, juce::Colours::black.withAlpha (0.8f));
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff2c2d30), 0.0f, plate.getY(), juce::Colour (0xff0f1011), 0.0f, plate.getBottom(), false));
        g.fillPath (shape);
        g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.35f), 0.0f, plate.getY(), juce::Colours::white.withAlpha (0.05f), 0.0f, plate.getBottom(), false));
        g.drawRoundedRectangle (plate.reduced (0.4f), 2.8f, 0.8f);

        const auto name = Typography::line ("Calvora", Typography::font (Weight::semibold, 23.0f, 0.05f), { plate.getCentreX(), plate.getCentreY() + 1.0f }, juce::Justification::centred);
        // The name is filled twice: first a dark copy 0.8 units lower as its shadow, then the
        // gradient face over it.
        g.setColour (juce::Colours::black.withAlpha (0.7f));
        g.fillPath (name, juce::AffineTransform::translation (0.0f, 0.8f));
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xfff2f3f4), 0.0f, plate.getY() + 8.0f, juce::Colour (0xff9b9ea3), 0.0f, plate.getBottom() - 8.0f, false));
        g.fillPath (name);

        // A screw 8 units in from each end, on the plate's centre line.
        for (float x : { plate.getX() + 8.0f, plate.getRight() - 8.0f })
            Materials::screw (canvas, { x, plate.getCentreY() }, 2.6f, x * 0.03f);

        // The maker line uses the group baseline, so it lines up with the key group titles.
        print (canvas, "VANTRELL AUDIO", Typography::font (Weight::semibold, 7.0f, 0.35f), { plate.getCentreX(), groupBaseline }, juce::Justification::horizontallyCentred, Palette::silkScreenDim);
    }
} // namespace

void Panel::drawMarkings (Canvas& canvas)
{
    drawKnobScales (canvas);
    drawMeters (canvas);
    drawKeyLabels (canvas);
    drawBadge (canvas, aboutSpot.toFloat().getCentre(), 41.0f); // also the About panel's hot spot
    drawNamePlate (canvas);
}
} // namespace Artwork

/*
 * Draws the needle meter's film strip, one needle position per frame from the left stop to full
 * travel. The face is painted once into its own canvas. Every frame copies it, adds the needle and
 * its shadow, then paints the pivot cover and the glass, so the cover hides the needle's root and
 * the glass lies over everything. All placement goes through MeterScale: travel turns a VU reading
 * into a proportion, angle turns that into radians from upright, and polar measures from the pivot
 * below the face.
 */
#include "Art.h"
#include "Effects.h"
#include "Materials.h"
#include "MeterScale.h"
#include "Palette.h"
#include "PanelLayout.h"
#include "Typography.h"

// The needle meter: a backlit cream face with the VU scale, the needle in 101 positions from the
// left stop to full scale, a dark cover over the needle's pivot and the glass in front.
namespace Artwork
{
namespace
{
    using namespace MeterScale;

    // Builds an annular sector around the pivot: the outer arc runs from one angle to the other as
    // a new sub-path, the inner arc is appended back the other way, and closing joins them into a
    // band between the two radii.
    juce::Path arcBand (float inner, float outer, float from, float to)
    {
        juce::Path p;
        p.addCentredArc (pivot.x, pivot.y, outer, outer, 0.0f, from, to, true);
        p.addCentredArc (pivot.x, pivot.y, inner, inner, 0.0f, to, from, false);
        p.closeSubPath();
        return p;
    }

    void drawFace (Canvas& canvas)
    {
        auto& g = canvas.g();
        const juce::Rectangle<float> face (0.0f, 0.0f, width, height);

        // Lamps below the scale light the face warmly from the bottom centre.
        juce::ColourGradient light (juce::Colour (0xfffff3d2), pivot.x, 62.0f, juce::Colour (0xffd2b881), pivot.x, 0.0f, false);
        light.addColour (0.5, Palette::meterFace);
        g.setGradientFill (light);
        g.fillRect (face);

        const auto ink = Palette::meterInk;
        const auto red = juce::Colour (0xffc7321f);
        // 0 VU sits at about 0.708 of the travel (1 / 1.4125), which angle turns into -0.8 + 1.6 ×
        // 0.708 ≈ 0.33 rad right of upright.
        const float zero = travel (0.0f);

        // Scale line: thin and black below 0 VU, a broad red band above it.
        g.setColour (ink);
        // The thin line starts 0.02 rad before the -20 mark so it runs under that tick's stroke;
        // the red band reaches 0.01 rad past full travel and widens outward to radius + 3.2.
        g.fillPath (arcBand (radius - 0.35f, radius + 0.35f, angle (travel (-20.0f)) - 0.02f, angle (zero)));
        g.setColour (red);
        g.fillPath (arcBand (radius - 0.35f, radius + 3.2f, angle (zero), angle (1.0f) + 0.01f));

        const float marks[] = { -20.0f, -10.0f, -7.0f, -5.0f, -3.0f, -2.0f, -1.0f, 0.0f, 1.0f, 2.0f, 3.0f };
        const auto numbers = Typography::font (Weight::semibold, 8.6f);
        for (auto vu : marks)
        {
            const float a = angle (travel (vu));
            const auto colour = vu > 0.0f ? red : ink;
            juce::Path tick;
            tick.startNewSubPath (polar (radius, a));
            tick.lineTo (polar (radius + 5.0f, a));
            g.setColour (colour);
            g.strokePath (tick, juce::PathStrokeType (juce::exactlyEqual (vu, 0.0f) ? 1.1f : 0.8f));

            // Numbers are printed without sign, so -20 reads "20"; colour and the signs at each
            // end of the scale tell the two sides apart.
            const auto label = juce::String ((int) std::abs (vu));
            g.fillPath (Typography::line (label, numbers, polar (radius + 10.5f, a), juce::Justification::centred));
        }

        // Half-steps between the numbered marks at the quiet end.
        for (auto vu : { -15.0f, -4.0f })
        {
            juce::Path tick;
            tick.startNewSubPath (polar (radius, angle (travel (vu))));
            tick.lineTo (polar (radius + 3.0f, angle (travel (vu))));
            g.setColour (ink);
            g.strokePath (tick, juce::PathStrokeType (0.6f));
        }

        // Percent ticks inside the arc: 0 … 100 % of 0 VU.
        for (int percent = 0; percent <= 100; percent += 20)
        {
            // Travel is linear in amplitude, so percent maps straight onto it: 100 % lands on the
            // 0 VU mark and 60 % at 0.6 × 0.708 ≈ 0.42 of the travel.
            const float a = angle (zero * (float) percent / 100.0f);
            juce::Path tick;
            tick.startNewSubPath (polar (radius - 3.0f, a));
            tick.lineTo (polar (radius - 0.3f, a));
            g.setColour (ink.withAlpha (0.8f));
            g.strokePath (tick, juce::PathStrokeType (0.6f));
        }

        const auto signs = Typography::font (Weight::semibold, 11.0f);
        g.setColour (ink);
        // Each sign stands 0.12 rad beyond its end of the travel, at about ±0.92 rad.
        g.fillPath (Typography::line (juce::String::fromUTF8 ("\xe2\x80\x93"), signs, polar (radius + 3.0f, angle (0.0f) - 0.12f), juce::Justification::centred));
        g.setColour (red);
        g.fillPath (Typography::line ("+", signs, polar (radius + 3.0f, angle (1.0f) + 0.12f), juce::Justification::centred));

        g.setColour (ink);
        g.fillPath (Typography::line ("VU", Typography::font (Weight::semibold, 13.0f, 0.04f), { pivot.x, 47.0f }, juce::Justification::centred));
    }

    juce::Path needle (float proportion)
    {
        // A tapered quad from radius 26 to 6 units past the scale line; across is perpendicular to
        // the needle, giving half-widths of 0.6 at the base and 0.25 at the tip.
        const float a = angle (proportion);
        const auto base = polar (26.0f, a);
        const auto tip = polar (radius + 6.0f, a);
        const auto across = juce::Point<float> (std::cos (a), std::sin (a));
        juce::Path p;
        p.startNewSubPath (base + across * 0.6f);
        p.lineTo (tip + across * 0.25f);
        p.lineTo (tip - across * 0.25f);
        p.lineTo (base - across * 0.6f);
        p.closeSubPath();
        return p;
    }

    void drawCover (Canvas& canvas)
    {
        auto& g = canvas.g();
        juce::Path cover;
        // A disc of radius 38 around the pivot, which lies below the face, joined to a strip along
        // the bottom edge; even-odd filling would leave their overlap empty.
        cover.addEllipse (juce::Rectangle<float> (76.0f, 76.0f).withCentre (pivot));
        cover.addRectangle (0.0f, height - 5.0f, width, 6.0f);
        cover.setUsingNonZeroWinding (true);

        dropShadow (canvas, cover, { 0.0f, -0.8f }, 1.6f, juce::Colours::black.withAlpha (0.45f));
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff3a3835), pivot.x, height - 12.0f, juce::Colour (0xff141312), pivot.x, height, false));
        g.fillPath (cover);
        g.setColour (juce::Colours::white.withAlpha (0.18f));
        g.drawEllipse (juce::Rectangle<float> (75.4f, 75.4f).withCentre (pivot), 0.6f);
    }

    void drawGlass (Canvas& canvas)
    {
        auto& g = canvas.g();
        juce::Path face;
        face.addRectangle (0.0f, 0.0f, width, height);

        // The bezel's lip shades the top and left of the recessed face.
        innerShadow (canvas, face, { 1.5f, 3.0f }, 3.0f, juce::Colours::black.withAlpha (0.6f));

        // A slanted reflection from the top-left edge, 62 % of the width across at the top and 28
        // % at the bottom, fading out by 70 % of the height.
        juce::Path sheen;
        sheen.startNewSubPath (0.0f, 0.0f);
        sheen.lineTo (width * 0.62f, 0.0f);
        sheen.lineTo (width * 0.28f, height);
        sheen.lineTo (0.0f, height);
        sheen.closeSubPath();
        g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.16f), 0.0f, 0.0f, juce::Colours::white.withAlpha (0.0f), 0.0f, height * 0.7f, false));
        g.fillPath (sheen);
    }
} // namespace

juce::Image drawNeedleStrip()
{
    // The face is the same in every frame: draw it once and copy it under each needle.
    Canvas faceCanvas (270, 140, Canvas::fit (width, height, 270, 140));
    drawFace (faceCanvas);

    return drawFilmStrip (270, 140, 1, Layout::stripFrames, width, height, [&] (Canvas& canvas, int, int frame)
                          {
            // The face is copied through the pixel context at 0, 0, pixel for pixel rather than
            // through the frame's transform; faceCanvas has the frame's 270 × 140 size for this.
            canvas.pixelContext().drawImageAt (faceCanvas.image(), 0, 0);
            // Frame 0 is the left stop and the last frame is full travel (+3 VU); dividing by
            // frames - 1 spreads the rest evenly between them.
            const auto pointer = needle ((float) frame / (float) (Layout::stripFrames - 1));
            dropShadow (canvas, pointer, { 1.4f, 2.2f }, 0.9f, juce::Colours::black.withAlpha (0.3f));
            canvas.g().setColour (juce::Colour (0xff121110));
            canvas.g().fillPath (pointer);
            drawCover (canvas);
            drawGlass (canvas); });
}
} // namespace Artwork

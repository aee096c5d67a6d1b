/*
 * Draws the badge in layers, each sized as a fraction of the radius so one call serves any size: a
 * shadowed metal rim, a dark face inset to 93 percent with an inner shadow, the two words on an
 * arc, a thin ring, a "V" and two dots.
 */
#include "Emblem.h"

#include "Effects.h"
#include "Palette.h"
#include "Typography.h"

namespace Artwork
{
void drawBadge (Canvas& canvas, juce::Point<float> centre, float radius)
{
    auto& g = canvas.g();
    juce::Path rim;
    rim.addEllipse (juce::Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (centre));
    // The shadow is offset along the palette's shadow direction by 6 percent of the radius, so it
    // grows with the badge.
    dropShadow (canvas, rim, Palette::shadowDirection * (radius * 0.06f), radius * 0.05f, juce::Colours::black.withAlpha (0.8f));
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xffe6e8ea), centre.x - radius * 0.6f, centre.y - radius * 0.85f, juce::Colour (0xff5b5e62), centre.x + radius * 0.6f, centre.y + radius * 0.85f, false));
    g.fillPath (rim);

    const float inner = radius * 0.93f;
    juce::Path face;
    face.addEllipse (juce::Rectangle<float> (inner * 2.0f, inner * 2.0f).withCentre (centre));
    g.setColour (juce::Colour (0xff141517));
    g.fillPath (face);
    innerShadow (canvas, face, Palette::shadowDirection * (radius * 0.035f), radius * 0.035f, juce::Colours::black);

    const auto ring = Typography::font (Weight::semibold, radius * 0.21f, 0.3f);
    g.setColour (Palette::silkScreen);
    g.fillPath (Typography::arc ("VANTRELL", ring, centre, radius * 0.755f, 0.0f));
    // Starting half a turn from the first word puts this one on the opposite side of the ring.
    g.fillPath (Typography::arc ("AUDIO", ring, centre, radius * 0.755f, juce::MathConstants<float>::pi));
    // The rectangle's size is a diameter, so the ring's radius is 0.44 of the badge's: at radius
    // 120 it is 52.8, inside the lettering at 90.6.
    g.drawEllipse (juce::Rectangle<float> (radius * 0.88f, radius * 0.88f).withCentre (centre), radius * 0.02f);
    g.fillPath (Typography::line ("V", Typography::font (Weight::bold, radius * 0.63f), centre, juce::Justification::centred));
    for (float side : { -1.0f, 1.0f })
    {
        juce::Path dot;
        // The dots sit level with the centre at 0.6 of the radius to either side.
        dot.addEllipse (juce::Rectangle<float> (radius * 0.065f, radius * 0.065f).withCentre (centre.translated (side * radius * 0.6f, 0.0f)));
        g.fillPath (dot);
    }
}
} // namespace Artwork

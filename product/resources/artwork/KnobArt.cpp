#include "Art.h"
#include "Effects.h"
#include "Materials.h"
#include "Palette.h"
#include "PanelLayout.h"

// The level and wow knob: a black knurled skirt under a spun aluminium cap, with a white line on
// the skirt and a cut line on the cap pointing at the panel's scale. One strip serves all three
// knobs; the small one draws it scaled down.
namespace Artwork
{
namespace
{
    constexpr float size = 98.0f;
    constexpr float skirtRadius = Layout::knobSkirtRadius;
    constexpr float knurlInner = 31.5f;
    constexpr float capRadius = 25.5f;
    constexpr int ridges = 40;

    const juce::Point<float> centre{ size * 0.5f, size * 0.5f };

    // Clockwise from twelve o'clock, the way the knob's arc is measured.
    juce::Point<float> polar (float radius, float angle)
    {
        return centre + juce::Point<float> (radius * std::sin (angle), -radius * std::cos (angle));
    }

    // How much a surface facing the given direction catches the key light.
    float facing (float angle)
    {
        const float light = std::atan2 (-Palette::shadowDirection.x, Palette::shadowDirection.y);
        return std::cos (angle - light);
    }

    juce::Path disc (float radius)
    {
        juce::Path p;
        p.addEllipse (juce::Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (centre));
        return p;
    }

    // A rounded line along the pointer's radius with an offset edge (shadow or highlight) under it.
    void drawRadialLine (juce::Graphics& g, float from, float to, float rotation, float width, juce::Colour edge, float edgeOffset, juce::Colour colour)
    {
        juce::Path line;
        line.startNewSubPath (polar (from, rotation));
        line.lineTo (polar (to, rotation));
        juce::Path stroke;
        juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded).createStrokedPath (stroke, line);
        g.setColour (edge);
        g.fillPath (stroke, juce::AffineTransform::translation (Palette::shadowDirection * edgeOffset));
        g.setColour (colour);
        g.fillPath (stroke);
    }

    void drawSkirt (Canvas& canvas, float rotation)
    {
        auto& g = canvas.g();
        const auto skirt = disc (skirtRadius);

        // Only the contact shadow is in the frames; the soft shadow is the panel's, which has it
        // under every knob at its size.
        dropShadow (canvas, skirt, Palette::shadowDirection * 1.0f, 1.0f, juce::Colours::black.withAlpha (0.6f));

        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff3c3d41), centre.x, centre.y - skirtRadius, juce::Colour (0xff0d0d0f), centre.x, centre.y + skirtRadius, false));
        g.fillPath (skirt);

        // Knurled band: each ridge has a lit flank and a shaded flank.
        const float step = juce::MathConstants<float>::twoPi / (float) ridges;
        for (int i = 0; i < ridges; ++i)
        {
            const float a = rotation + step * (float) i;
            const float lit = juce::jmax (0.0f, facing (a));

            juce::Path ridge;
            ridge.startNewSubPath (polar (knurlInner, a - step * 0.18f));
            ridge.lineTo (polar (skirtRadius - 0.4f, a - step * 0.22f));
            ridge.lineTo (polar (skirtRadius - 0.4f, a + step * 0.05f));
            ridge.lineTo (polar (knurlInner, a + step * 0.05f));
            ridge.closeSubPath();
            g.setColour (juce::Colours::white.withAlpha (0.05f + 0.2f * lit * lit));
            g.fillPath (ridge);

            juce::Path groove;
            groove.startNewSubPath (polar (knurlInner, a + step * 0.18f));
            groove.lineTo (polar (skirtRadius - 0.4f, a + step * 0.22f));
            groove.lineTo (polar (skirtRadius - 0.4f, a + step * 0.45f));
            groove.lineTo (polar (knurlInner, a + step * 0.42f));
            groove.closeSubPath();
            g.setColour (juce::Colours::black.withAlpha (0.55f));
            g.fillPath (groove);
        }

        // The knurl's inner step and the skirt's outer rim.
        g.setColour (juce::Colours::black.withAlpha (0.6f));
        g.drawEllipse (juce::Rectangle<float> (knurlInner * 2.0f, knurlInner * 2.0f).withCentre (centre), 0.8f);
        g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.35f), centre.x - 20.0f, centre.y - 30.0f, juce::Colours::white.withAlpha (0.0f), centre.x + 10.0f, centre.y + 20.0f, false));
        g.drawEllipse (juce::Rectangle<float> ((skirtRadius - 0.5f) * 2.0f, (skirtRadius - 0.5f) * 2.0f).withCentre (centre), 1.0f);

        // The white index line on the skirt.
        drawRadialLine (g, capRadius + 1.5f, skirtRadius - 1.2f, rotation, 2.4f, juce::Colours::black.withAlpha (0.6f), 0.5f, juce::Colour (0xfff7f5ef));
    }

    void drawCap (Canvas& canvas, float rotation)
    {
        auto& g = canvas.g();
        const auto cap = disc (capRadius);
        dropShadow (canvas, cap, Palette::shadowDirection * 1.6f, 1.4f, juce::Colours::black.withAlpha (0.7f));

        // Spun aluminium: concentric tool marks and the bow-tie highlight of a turned face.
        const float light = std::atan2 (-Palette::shadowDirection.x, Palette::shadowDirection.y);
        shade (canvas, cap, [=] (float x, float y)
               {
                const float dx = x - centre.x;
                const float dy = y - centre.y;
                const float r = std::sqrt (dx * dx + dy * dy);
                const float a = std::atan2 (dx, -dy);
                const float bow = std::pow (0.5f + 0.5f * std::cos (2.0f * (a - light - 0.5f)), 3.0f);
                const float rings = 0.02f * std::sin (r * 1.7f);
                const float level = 0.62f + 0.3f * bow + rings - 0.06f * r / capRadius;
                return juce::Colour::fromFloatRGBA (level * 0.98f, level, level * 1.02f, 1.0f); });

        // Chamfer around the cap: bright towards the light, dark away from it.
        juce::ColourGradient chamfer (juce::Colours::white.withAlpha (0.8f), centre.x - 14.0f, centre.y - 22.0f, juce::Colours::black.withAlpha (0.55f), centre.x + 14.0f, centre.y + 22.0f, false);
        g.setGradientFill (chamfer);
        g.drawEllipse (juce::Rectangle<float> ((capRadius - 0.7f) * 2.0f, (capRadius - 0.7f) * 2.0f).withCentre (centre), 1.4f);

        // The cut line on the cap, continuing the skirt's index.
        drawRadialLine (g, 9.0f, capRadius - 2.2f, rotation, 1.8f, juce::Colours::white.withAlpha (0.6f), 0.45f, juce::Colour (0xff17181a));
    }
} // namespace

juce::Image drawKnobStrip()
{
    return drawFilmStrip (196, 196, 1, Layout::stripFrames, size, size, [] (Canvas& canvas, int, int frame)
                          {
            const float rotation = Layout::knobAngle ((float) frame / (float) (Layout::stripFrames - 1));
            drawSkirt (canvas, rotation);
            drawCap (canvas, rotation); });
}
} // namespace Artwork

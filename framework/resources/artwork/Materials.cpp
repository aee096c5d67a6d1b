/*
 * Supplies deterministic noise and the surface finishes of the artwork. hashNoise scrambles an
 * integer and a seed into a value of about -1 to 1. valueNoise smoothly blends the hashes of
 * neighbouring integers, so the same seed and position give the same value on every run.
 * brushedMetal and walnut draw through shade with shaders of layout-unit position, while paint and
 * the screw use gradients. The screw, engrave and silkScreen stack offset fills, shadows and ink
 * in a fixed order, with later layers covering earlier ones.
 */
#include "Materials.h"

#include "Effects.h"
#include "Palette.h"

namespace Artwork
{
float hashNoise (int x, int seed)
{
    auto h = (juce::uint32) x * 0x9E3779B1u + (juce::uint32) seed * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    // The low 24 bits, 0 to 16777215, are divided by 8388607 and reduced by one. So 0 maps to -1,
    // 8388607 to 0, and the top to just over 1.
    return (float) (h & 0xffffffu) / (float) 0x7fffff - 1.0f;
}

float valueNoise (float x, int seed)
{
    const float cell = std::floor (x);
    const float t = x - cell;
    // Smoothstep of the fraction, with zero slope at each integer so the blend has no corners. At
    // x = 2.5 the weight is 0.5, halfway between the hashes of 2 and 3.
    const float s = t * t * (3.0f - 2.0f * t);
    // Casting the floored value rather than x keeps negative positions in the right cell: -0.5
    // uses cells -1 and 0.
    const int i = (int) cell;
    return hashNoise (i, seed) + (hashNoise (i + 1, seed) - hashNoise (i, seed)) * s;
}

namespace Materials
{
    void brushedMetal (Canvas& canvas, const juce::Path& shape, juce::Colour base, float streakDepth, int seed)
    {
        // mat11 is the vertical scale, so row counts picture rows rather than layout units. Each
        // streak is one picture row tall at any density.
        const float density = canvas.toPixels().mat11;
        const auto bounds = shape.getBounds();

        shade (canvas, shape, [=] (float x, float y)
               {
                const int row = (int) std::floor (y * density);

                // Each picture row gets its own streak strength, fading along the grain.
                const float fine = hashNoise (row, seed);
                // The medium term changes over cells of three rows, the fine term from row to row.
                // The fade varies along x over 37-unit cells, and its row term offsets the phase
                // so neighbouring rows do not fade together.
                const float medium = valueNoise ((float) row / 3.0f, seed + 1);
                const float fade = 0.55f + 0.45f * valueNoise (x / 37.0f + (float) row * 0.37f, seed + 2);
                const float streak = (0.55f * fine + 0.45f * medium) * fade;

                // Broad sheen: light from the upper left, a soft band across the upper third.
                const float u = (x - bounds.getX()) / juce::jmax (1.0f, bounds.getWidth());
                const float v = (y - bounds.getY()) / juce::jmax (1.0f, bounds.getHeight());
                // At the upper left (u = v = 0) sheen is about 0.07 + 0.028, roughly 0.1. At the
                // lower right it is about -0.05. Each point also gets up to 0.025 of slow noise.
                const float sheen = 0.07f * (1.0f - u) - 0.05f * v + 0.05f * std::exp (-std::pow ((v - 0.25f) * 3.0f, 2.0f))
                                    + 0.025f * valueNoise (x / 140.0f, seed + 3);

                // k scales each channel of the base colour, clamped to 0..1. For example, k = 1.1
                // on a channel of 0.5 gives 0.55.
                const float k = 1.0f + sheen + streak * streakDepth;
                return juce::Colour::fromFloatRGBA (juce::jlimit (0.0f, 1.0f, base.getFloatRed() * k),
                                                    juce::jlimit (0.0f, 1.0f, base.getFloatGreen() * k),
                                                    juce::jlimit (0.0f, 1.0f, base.getFloatBlue() * k),
                                                    1.0f); });
    }

    void paint (Canvas& canvas, const juce::Path& shape, juce::Colour base)
    {
        const auto bounds = shape.getBounds();
        auto& g = canvas.g();
        // A diagonal from a lighter tone at the top left to a darker one at the bottom, a third of
        // the way across, with the plain colour at 45%.
        juce::ColourGradient fill (base.brighter (0.12f), bounds.getX(), bounds.getY(), base.darker (0.25f), bounds.getX() + bounds.getWidth() * 0.35f, bounds.getBottom(), false);
        fill.addColour (0.45, base);
        g.setGradientFill (fill);
        g.fillPath (shape);

        // A faint pool of light towards the upper left.
        juce::ColourGradient pool (juce::Colours::white.withAlpha (0.045f), bounds.getX() + bounds.getWidth() * 0.3f, bounds.getY() + bounds.getHeight() * 0.2f, juce::Colours::white.withAlpha (0.0f), bounds.getX() + bounds.getWidth() * 0.3f + bounds.getWidth() * 0.55f, bounds.getY() + bounds.getHeight() * 0.2f, true);
        g.setGradientFill (pool);
        g.fillPath (shape);
    }

    void walnut (Canvas& canvas, const juce::Path& shape, int seed)
    {
        const auto bounds = shape.getBounds();
        shade (canvas, shape, [=] (float x, float y)
               {
                // Grain lines run down the slab and wander slowly sideways.
                const float wander = 3.0f * valueNoise (y / 90.0f, seed) + 1.2f * valueNoise (y / 23.0f, seed + 1);
                // A frequency of 1.9 per unit spaces lines about 3.3 units apart. Noise over
                // 4-unit cells perturbs the phase.
                const float g1 = std::sin ((x + wander) * 1.9f + 2.0f * valueNoise (x / 4.0f, seed + 2));
                const float grain = 0.5f + 0.5f * g1;
                const float figure = 0.5f + 0.5f * valueNoise ((x + wander) / 2.5f, seed + 3);
                const float u = (x - bounds.getX()) / juce::jmax (1.0f, bounds.getWidth());

                // At most 55% of the light tint is mixed in, where figure and grain both peak.
                auto colour = Palette::walnut.interpolatedWith (Palette::walnutLight, 0.55f * figure * grain);
                // Rounded front edges: lighter towards the light, darker away from it.
                const float edge = 0.18f * std::cos (u * juce::MathConstants<float>::pi) - 0.1f * (y - bounds.getY()) / juce::jmax (1.0f, bounds.getHeight());
                // edge runs from 0.18 at the left to -0.18 at the right, minus up to 0.1 towards
                // the bottom. Positive values brighten; negative values darken at twice the
                // strength.
                return edge > 0.0f ? colour.brighter (edge) : colour.darker (-edge * 2.0f); });
    }

    juce::ColourGradient sphereGradient (juce::Point<float> centre, float radius, juce::Colour base, float highlight)
    {
        // The hot spot sits 0.55 radius against the shadow direction. The radial gradient reaches
        // its dark tone 1.6 radii from it.
        const auto hot = centre - Palette::shadowDirection * radius * 0.55f;
        juce::ColourGradient gradient (base.brighter (highlight), hot.x, hot.y, base.darker (0.6f), hot.x + radius * 1.6f, hot.y, true);
        gradient.addColour (0.55, base);
        return gradient;
    }

    void screw (Canvas& canvas, juce::Point<float> centre, float radius, float angle)
    {
        auto& g = canvas.g();
        juce::Path hole;
        // The hole's radius is 15% larger than the head's, leaving a dark ring around it.
        hole.addEllipse (juce::Rectangle<float> (radius * 2.3f, radius * 2.3f).withCentre (centre));
        g.setColour (juce::Colour (0xff0e0e0f));
        g.fillPath (hole);

        juce::Path head;
        head.addEllipse (juce::Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (centre));
        // The shadow is drawn before the head, so the head covers it and only the part outside
        // shows.
        dropShadow (canvas, head, Palette::shadowDirection * (radius * 0.25f), radius * 0.2f, juce::Colours::black.withAlpha (0.7f));
        g.setGradientFill (sphereGradient (centre, radius, Palette::aluminiumDark, 0.7f));
        g.fillPath (head);

        // The cross, cut into the head, dark inside with a lit lower edge.
        juce::Path cross;
        const float arm = radius * 0.72f;
        const float w = radius * 0.28f;
        cross.addRectangle (-arm, -w * 0.5f, arm * 2.0f, w);
        cross.addRectangle (-w * 0.5f, -arm, w, arm * 2.0f);
        // Nonzero winding fills the overlap of the two bars instead of cancelling it.
        cross.setUsingNonZeroWinding (true);
        cross.applyTransform (juce::AffineTransform::rotation (angle).translated (centre));
        g.setColour (juce::Colours::white.withAlpha (0.35f));
        // This pale copy, offset along the shadow direction, shows only where the dark cross drawn
        // next leaves it uncovered: a lit edge.
        g.fillPath (cross, juce::AffineTransform::translation (Palette::shadowDirection * (radius * 0.12f)));
        g.setColour (juce::Colour (0xff2a2b2d));
        g.fillPath (cross);
        // Drawn last, offset against the shadow direction, so it darkens the head's rim over the
        // cross as well.
        innerShadow (canvas, head, Palette::shadowDirection * (-radius * 0.1f), radius * 0.12f, juce::Colours::black.withAlpha (0.4f));
    }

    void engrave (Canvas& canvas, const juce::Path& text, juce::Colour ink)
    {
        auto& g = canvas.g();
        const float lip = 0.45f;
        g.setColour (juce::Colours::white.withAlpha (0.3f));
        // A pale copy 0.45 units lower and a dark copy 0.27 units higher show as a lit lower lip
        // and a shaded upper edge around the ink.
        g.fillPath (text, juce::AffineTransform::translation (0.0f, lip));
        g.setColour (juce::Colours::black.withAlpha (0.45f));
        g.fillPath (text, juce::AffineTransform::translation (0.0f, -lip * 0.6f));
        g.setColour (ink);
        g.fillPath (text);
    }

    void silkScreen (Canvas& canvas, const juce::Path& text, juce::Colour ink)
    {
        auto& g = canvas.g();
        g.setColour (juce::Colours::black.withAlpha (0.35f));
        // Only a faint shadow half a unit below, with no lit lip as in engrave.
        g.fillPath (text, juce::AffineTransform::translation (0.0f, 0.5f));
        g.setColour (ink);
        g.fillPath (text);
    }
} // namespace Materials
} // namespace Artwork

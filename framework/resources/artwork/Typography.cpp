/*
 * Keeps one typeface per weight in a shared map, filled by load or loadRegular, and turns text
 * into outlines. font reads that map with std::map::at, so it throws std::out_of_range for a
 * weight that no load has stored; a load must succeed before any font is made. line and arc both
 * lay the text out at the origin on a GlyphArrangement, then move either the whole path or each
 * glyph into place.
 */
#include "Typography.h"

#include <map>

namespace Artwork
{
namespace
{
    // A function-local static: created on first use and shared by every call in the process.
    std::map<Weight, juce::Typeface::Ptr>& faces()
    {
        static std::map<Weight, juce::Typeface::Ptr> loaded;
        return loaded;
    }
} // namespace

bool Typography::load (const juce::File& folder)
{
    const std::pair<Weight, const char*> files[] = {
        { Weight::light, "SourceSans3-Light.otf" },
        { Weight::regular, "SourceSans3-Regular.otf" },
        { Weight::semibold, "SourceSans3-Semibold.otf" },
        { Weight::bold, "SourceSans3-Bold.otf" },
    };

    for (const auto& [weight, name] : files)
    {
        juce::MemoryBlock data;
        // A missing file or unusable typeface stops the load at once, but weights stored earlier
        // in the loop stay in the map.
        if (!folder.getChildFile (name).loadFileAsData (data))
            return false;
        auto face = juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize());
        if (face == nullptr)
            return false;
        faces()[weight] = face;
    }
    return true;
}

bool Typography::loadRegular (const juce::MemoryBlock& data)
{
    auto face = juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize());
    if (face == nullptr)
        return false;
    // The one typeface is stored under all four weights, so font finds a face for any weight it is
    // asked for.
    for (auto weight : { Weight::light, Weight::regular, Weight::semibold, Weight::bold })
        faces()[weight] = face;
    return true;
}

juce::Font Typography::font (Weight weight, float height, float tracking)
{
    return juce::Font (juce::FontOptions (faces().at (weight)).withHeight (height).withKerningFactor (tracking));
}

float Typography::width (const juce::String& text, const juce::Font& font)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);
    // The width of the laid-out glyphs' bounding box, measured from the first glyph's left edge
    // rather than from the origin.
    return glyphs.getBoundingBox (0, -1, true).getWidth();
}

juce::Path Typography::line (const juce::String& text, const juce::Font& font, juce::Point<float> anchor, juce::Justification justification)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);
    juce::Path path;
    glyphs.createPath (path);

    // Trailing tracking after the last letter must not shift centred text.
    const auto ink = glyphs.getBoundingBox (0, -1, true);
    // Subtracting the ink's left edge puts that edge, not the layout origin, on the anchor.
    // Example: ink from 2 to 52 (width 50), centred on 100: x = 100 − 2 − 25 = 73, so the ink
    // spans 75 to 125.
    float x = anchor.x - ink.getX();
    if (justification.testFlags (juce::Justification::horizontallyCentred))
        x -= ink.getWidth() * 0.5f;
    else if (justification.testFlags (juce::Justification::right))
        x -= ink.getWidth();

    // The text was laid out with its baseline at y 0, so by default the baseline lands on the
    // anchor.
    float y = anchor.y;
    if (justification.testFlags (juce::Justification::verticallyCentred))
    {
        // Centre on the capitals' height, which is what the eye reads as the middle of a label.
        const float capHeight = font.getAscent() * 0.66f;
        // Cap height is taken as 66% of the ascent: an ascent of 10 gives 6.6, so the text moves
        // down 3.3.
        y += capHeight * 0.5f;
    }

    path.applyTransform (juce::AffineTransform::translation (x, y));
    return path;
}

juce::Path Typography::arc (const juce::String& text, const juce::Font& font, juce::Point<float> centre, float radius, float angle)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);
    const auto ink = glyphs.getBoundingBox (0, -1, true);
    // cos (angle) < 0 for angles between a quarter and three quarters of a turn, the part of the
    // circle below its centre.
    const bool lowerHalf = std::cos (angle) < 0.0f;
    const float capHeight = font.getAscent() * 0.66f;

    juce::Path result;
    for (int i = 0; i < glyphs.getNumGlyphs(); ++i)
    {
        const auto& glyph = glyphs.getGlyph (i);
        juce::Path outline;
        glyph.createPath (outline);
        // Glyphs without outline, such as spaces, are skipped, but the others keep their spacing
        // because each is placed from its own position in the layout.
        if (outline.isEmpty())
            continue;

        // Arc length from the text's middle to the glyph's middle, turned into an angle.
        const float along = glyph.getLeft() + glyph.getBounds().getWidth() * 0.5f - (ink.getX() + ink.getWidth() * 0.5f);
        const float glyphCentre = glyph.getLeft() + glyph.getBounds().getWidth() * 0.5f;

        juce::AffineTransform placement;
        if (!lowerHalf)
        {
            // Upper half: the glyph is centred on x 0 with its cap middle at distance `radius`
            // above the centre, then turned clockwise; positive `along` moves it clockwise. Radius
            // 50 and along 10 give a = angle + 0.2.
            const float a = angle + along / radius;
            placement = juce::AffineTransform::translation (-glyphCentre, 0.0f)
                            .translated (0.0f, -radius + capHeight * 0.5f)
                            .rotated (a)
                            .translated (centre);
        }
        else
        {
            // Lower half: the glyph starts below the centre and is turned by a − pi, which keeps
            // it upright; along is subtracted because left to right at the bottom runs
            // anticlockwise.
            const float a = angle - along / radius;
            placement = juce::AffineTransform::translation (-glyphCentre, capHeight)
                            .translated (0.0f, radius - capHeight * 0.5f)
                            .rotated (a - juce::MathConstants<float>::pi)
                            .translated (centre);
        }
        result.addPath (outline, placement);
    }
    return result;
}
} // namespace Artwork

/*
 * Draws one Plot into a rectangle of a juce::Graphics: a title row, then a white graph area inset
 * for tick and axis labels, grid lines with a label at each tick, the curves and markers clipped
 * to the graph, and last a legend box. Every data point goes through the same mapping, position()
 * scaled into the graph rectangle, so ticks, curves, markers and the legend's placement test all
 * agree. Points that map to non-finite or huge screen coordinates are skipped, which breaks a
 * curve into pieces. The tick helpers at the end build the tick lists and labels that a caller
 * puts into an Axis.
 */
#include "Plot.h"

#include <cmath>

namespace Render::Report
{
namespace
{
    const juce::Colour ink (0xff202428);
    const juce::Colour grid (0xffdde1e6);
    const juce::Colour frame (0xff8a9099);

    // Gives 0 at the axis minimum and 1 at its maximum, using ratios on a logarithmic axis: from
    // 20 to 20000, 632 gives log(31.6)/log(1000), about 0.5. Values outside the range go below 0
    // or above 1. On a log axis, zero gives -inf and a negative value gives NaN, and isDrawable
    // rejects both.
    double position (const Axis& axis, double value)
    {
        if (axis.logarithmic)
            return std::log (value / axis.minimum) / std::log (axis.maximum / axis.minimum);
        return (value - axis.minimum) / (axis.maximum - axis.minimum);
    }

    // Finite and within a long way of the graph, which the clip then trims.
    bool isDrawable (juce::Point<float> p)
    {
        return std::isfinite (p.x) && std::isfinite (p.y) && std::abs (p.x) < 1.0e6f && std::abs (p.y) < 1.0e6f;
    }

    // A style names a face of the system's fonts; the embedded typeface is one face already.
    juce::Font font (const juce::FontOptions& options, float height, bool bold = false)
    {
        // A bold request has no effect when the options carry a typeface, so titles then share the
        // weight of the other text.
        const auto sized = options.withHeight (height);
        return juce::Font (sized.getTypeface() != nullptr ? sized : sized.withStyle (bold ? "Bold" : "Regular"));
    }
} // namespace

void drawPlot (juce::Graphics& g, juce::Rectangle<float> area, const Plot& plot, const juce::FontOptions& options)
{
    g.setColour (ink);
    g.setFont (font (options, 18.0f, true));
    g.drawText (plot.title, area.removeFromTop (28.0f), juce::Justification::centredLeft);

    // The insets leave 64 px on the left for the y tick text, drawn from 52 px left of the graph,
    // and for the turned y label. They leave 46 px below for the x tick text and for the x label,
    // which sits 22 px under the graph.
    auto graph = area.withTrimmedLeft (64.0f).withTrimmedBottom (46.0f).withTrimmedTop (4.0f).withTrimmedRight (12.0f);
    // Screen y grows downward, so the y fraction is measured up from the graph's bottom edge.
    const auto toScreen = [&] (juce::Point<double> p)
    {
        return juce::Point<float> (graph.getX() + (float) position (plot.x, p.x) * graph.getWidth(),
                                   graph.getBottom() - (float) position (plot.y, p.y) * graph.getHeight());
    };

    g.setColour (juce::Colours::white);
    g.fillRect (graph);

    // Grid and tick labels.
    g.setFont (font (options, 14.0f));
    for (const double t : plot.x.ticks)
    {
        // Only x is used; the y minimum just completes a point the mapping can take. The same
        // holds for the x minimum in the y loop.
        const float px = toScreen ({ t, plot.y.minimum }).x;
        g.setColour (grid);
        g.drawVerticalLine (juce::roundToInt (px), graph.getY(), graph.getBottom());
        g.setColour (ink);
        g.drawText (plot.x.tickText (t), juce::Rectangle<float> (px - 40.0f, graph.getBottom() + 3.0f, 80.0f, 18.0f), juce::Justification::centredTop);
    }
    for (const double t : plot.y.ticks)
    {
        const float py = toScreen ({ plot.x.minimum, t }).y;
        g.setColour (grid);
        g.drawHorizontalLine (juce::roundToInt (py), graph.getX(), graph.getRight());
        g.setColour (ink);
        g.drawText (plot.y.tickText (t), juce::Rectangle<float> (graph.getX() - 52.0f, py - 9.0f, 46.0f, 18.0f), juce::Justification::centredRight);
    }
    g.setColour (frame);
    g.drawRect (graph, 1.0f);

    // Axis labels: the x label under the ticks, the y label turned up along the left edge.
    g.setColour (ink);
    g.setFont (font (options, 15.0f));
    g.drawText (plot.x.label, juce::Rectangle<float> (graph.getX(), graph.getBottom() + 22.0f, graph.getWidth(), 20.0f), juce::Justification::centred);
    {
        juce::Graphics::ScopedSaveState state (g);
        // The rotation turns about a point 10 px in from the area's left edge, at the graph's
        // vertical centre. The text box is as long as the graph is tall and is centred on that
        // point, so after turning it runs up the left side.
        const auto centre = juce::Point<float> (area.getX() + 10.0f, graph.getCentreY());
        g.addTransform (juce::AffineTransform::rotation (-juce::MathConstants<float>::halfPi, centre.x, centre.y));
        g.drawText (plot.y.label, juce::Rectangle<float> (centre.x - graph.getHeight() / 2.0f, centre.y - 10.0f, graph.getHeight(), 20.0f), juce::Justification::centred);
    }

    // Curves and markers, clipped to the graph.
    {
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (graph.toNearestInt());
        for (const auto& s : plot.series)
        {
            // A point the axes cannot place (silence in dB, zero on a logarithmic axis) breaks
            // the curve instead of sending it off to infinity.
            juce::Path path;
            // Tells whether the path has an open sub-path. An undrawable point clears it, so the
            // next good point starts a new sub-path instead of drawing a line across the gap. A
            // lone good point between two gaps adds a sub-path with no segment.
            bool drawing = false;
            for (const auto& point : s.points)
            {
                const auto p = toScreen (point);
                if (!isDrawable (p))
                    drawing = false;
                else if (!drawing)
                {
                    path.startNewSubPath (p);
                    drawing = true;
                }
                else
                    path.lineTo (p);
            }
            g.setColour (s.colour);
            const juce::PathStrokeType stroke (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
            if (s.dashed)
            {
                // The pattern is 7 px on and 5 px off. createDashedStroke yields the outline of
                // the dashes, so the result is filled rather than stroked.
                const float dashes[] = { 7.0f, 5.0f };
                juce::Path dashed;
                stroke.createDashedStroke (dashed, path, dashes, 2);
                g.fillPath (dashed);
            }
            else
            {
                g.strokePath (path, stroke);
            }
        }

        g.setFont (font (options, 14.0f, true));
        for (const auto& m : plot.markers)
        {
            const auto p = toScreen (m.at);
            if (!isDrawable (p))
                continue;
            g.setColour (m.colour);
            g.drawEllipse (juce::Rectangle<float> (10.0f, 10.0f).withCentre (p), 2.0f);
            // The width is measured with the bold 14 px font set above, plus 4 px of padding.
            const float width = juce::GlyphArrangement::getStringWidth (g.getCurrentFont(), m.text) + 4.0f;
            // The label sits 8 px right of the point and 24 px above it. It flips to the left when
            // it would pass the graph's right edge, and below the point when it would rise above
            // the graph's top.
            auto label = juce::Rectangle<float> (p.x + 8.0f, p.y - 24.0f, width, 18.0f);
            if (label.getRight() > graph.getRight())
                label.setX (p.x - 8.0f - width);
            if (label.getY() < graph.getY())
                label.setY (p.y + 6.0f);
            g.setColour (juce::Colours::white.withAlpha (0.85f));
            g.fillRect (label);
            g.setColour (m.colour);
            g.drawText (m.text, label, juce::Justification::centred);
        }
    }

    // Legend.
    std::vector<const Series*> named;
    // Only named series get a legend row; the notes follow them as extra rows.
    for (const auto& s : plot.series)
        if (s.name.isNotEmpty())
            named.push_back (&s);
    const int rows = (int) named.size() + plot.notes.size();
    if (rows == 0)
        return;

    const auto legendFont = font (options, 14.0f);
    float width = 0.0f;
    for (const auto* s : named)
        width = std::max (width, juce::GlyphArrangement::getStringWidth (legendFont, s->name) + 36.0f);
    for (const auto& note : plot.notes)
        width = std::max (width, juce::GlyphArrangement::getStringWidth (legendFont, note));
    const float rowHeight = 18.0f;
    // Each row is 18 px, plus 5 px above and below: 3 names and 1 note give 4·18+10 = 82 px.
    auto box = juce::Rectangle<float> (width + 16.0f, (float) rows * rowHeight + 10.0f);
    // Places the box 8 px inside the chosen corner of the graph.
    const auto placed = [&] (LegendCorner corner)
    {
        const bool left = corner == LegendCorner::topLeft || corner == LegendCorner::bottomLeft;
        const bool top = corner == LegendCorner::topLeft || corner == LegendCorner::topRight;
        return box.withPosition (left ? graph.getX() + 8.0f : graph.getRight() - box.getWidth() - 8.0f,
                                 top ? graph.getY() + 8.0f : graph.getBottom() - box.getHeight() - 8.0f);
    };

    // The preferred corner, unless another one hides less of the curves (points and the middles
    // of the segments between them).
    const auto hidden = [&] (juce::Rectangle<float> candidate)
    {
        int count = 0;
        for (const auto& s : plot.series)
            for (size_t i = 0; i < s.points.size(); ++i)
            {
                const auto p = toScreen (s.points[i]);
                count += candidate.contains (p) ? 1 : 0;
                if (i > 0)
                    count += candidate.contains ((p + toScreen (s.points[i - 1])) / 2.0f) ? 1 : 0;
            }
        return count;
    };
    // The preferred corner is counted first and is kept on ties, because a corner replaces it only
    // with a strictly smaller count. If topRight is preferred and hides 3 points, topLeft with 3
    // leaves it in place, while bottomLeft with 0 wins.
    box = placed (plot.legendCorner);
    int least = hidden (box);
    for (const auto corner : { LegendCorner::topLeft, LegendCorner::topRight, LegendCorner::bottomLeft, LegendCorner::bottomRight })
        if (const int count = hidden (placed (corner)); count < least)
        {
            least = count;
            box = placed (corner);
        }
    g.setColour (juce::Colours::white.withAlpha (0.92f));
    g.fillRect (box);
    g.setColour (frame);
    g.drawRect (box, 1.0f);

    g.setFont (legendFont);
    // The rows start 5 px below the box top, which matches the 10 px added to its height.
    float y = box.getY() + 5.0f;
    for (const auto* s : named)
    {
        g.setColour (s->colour);
        const float mid = y + rowHeight / 2.0f;
        // A dashed series shows two 8 px dashes with a 5 px gap, like its 7-on, 5-off stroke. A
        // solid series shows one 21 px line.
        if (s->dashed)
        {
            g.drawLine (box.getX() + 8.0f, mid, box.getX() + 16.0f, mid, 2.0f);
            g.drawLine (box.getX() + 21.0f, mid, box.getX() + 29.0f, mid, 2.0f);
        }
        else
        {
            g.drawLine (box.getX() + 8.0f, mid, box.getX() + 29.0f, mid, 2.0f);
        }
        g.setColour (ink);
        g.drawText (s->name, juce::Rectangle<float> (box.getX() + 36.0f, y, width, rowHeight), juce::Justification::centredLeft);
        y += rowHeight;
    }
    // Notes come after all the names, in faded ink.
    g.setColour (ink.withAlpha (0.75f));
    for (const auto& note : plot.notes)
    {
        g.drawText (note, juce::Rectangle<float> (box.getX() + 8.0f, y, width, rowHeight), juce::Justification::centredLeft);
        y += rowHeight;
    }
}

std::vector<double> frequencyTicks (double low, double high)
{
    std::vector<double> ticks;
    // Walks the decades from 10 while a decade is at most high. It keeps 1, 2 and 5 times each
    // decade that falls within [low, high], with 0.1 % slack for rounding. Low 20 and high 20000
    // give 20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000. No tick below 10 is ever
    // produced.
    for (double decade = 10.0; decade <= high; decade *= 10.0)
        for (const double m : { 1.0, 2.0, 5.0 })
            if (decade * m >= low * 0.999 && decade * m <= high * 1.001)
                ticks.push_back (decade * m);
    return ticks;
}

juce::String frequencyText (double frequency)
{
    // From 1000 up, the value is shown in thousands with a k. One decimal is used unless the value
    // is 10000 or more, or lies less than 1 above a whole thousand: 2500 asks for one decimal,
    // 2000 for none.
    if (frequency >= 1000.0)
        return juce::String (frequency / 1000.0, frequency >= 10000.0 || std::fmod (frequency, 1000.0) < 1.0 ? 0 : 1) + "k";
    // Below 1000 the value is rounded to a whole number.
    return juce::String (juce::roundToInt (frequency));
}

std::vector<double> linearTicks (double minimum, double maximum, double step)
{
    std::vector<double> ticks;
    // Starts at the first multiple of step at or above minimum; the 1e-9 slack stops rounding
    // error on a minimum that is already a multiple from pushing the start up a step. Adding step
    // each time can leave tiny residues, so values within 1e-12 of zero are stored as exactly 0.
    // For -40, 12 and step 10 the result is -40, -30, -20, -10, 0, 10.
    for (double t = std::ceil (minimum / step - 1.0e-9) * step; t <= maximum + 1.0e-9 * step; t += step)
        ticks.push_back (std::abs (t) < 1.0e-12 ? 0.0 : t);
    return ticks;
}
} // namespace Render::Report

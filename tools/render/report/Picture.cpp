/*
 * Draws the report images with JUCE. drawReport lays a title over a three-by-two grid that holds
 * five plots built from one Results and a panel of summary figures. drawComparison puts two plots
 * of several presets' results side by side. Each plot builder fills a Plot value with axes,
 * series, markers and notes, and drawPlot renders it. Axis ranges come from the data through
 * extend and valueAxis, and the embedded font is loaded once per image and passed to every drawing
 * call.
 */
#include "Picture.h"

#include "CommonBinaryData.h"
#include "Plot.h"

#include <cmath>

namespace Render::Report
{
namespace
{
    const juce::Colour background (0xfff3f4f6);
    const juce::Colour ink (0xff202428);
    const juce::Colour blue (0xff1f6fb4), orange (0xffe0731c), green (0xff2e9a48), red (0xffc8322f), purple (0xff7b4fb0), grey (0xff6b7280);
    // Indexed modulo their count of six in drawComparison, so a seventh preset takes ink again.
    const juce::Colour presetColours[] = { ink, blue, orange, green, red, purple };

    // Falls back to default options when the resource is absent or no typeface can be made from
    // it.
    juce::FontOptions embeddedFont()
    {
        int size = 0;
        const char* data = CommonBinaryData::getNamedResource ("source_sans_pro_otf", size);
        auto typeface = data != nullptr ? juce::Typeface::createSystemTypefaceFor (data, (size_t) size) : nullptr;
        return typeface != nullptr ? juce::FontOptions (typeface) : juce::FontOptions();
    }

    // A range around the values, on whole steps, at least `minimumSpan` wide.
    Axis valueAxis (const juce::String& label, double low, double high, double step, double minimumSpan)
    {
        Axis axis;
        axis.label = label;
        // Widens the range evenly about its centre: low -2, high 1 and minimumSpan 6 give -3.5 to
        // 2.5, and a step of 1 rounds that out to -4 to 3.
        const double centre = (low + high) / 2.0;
        low = std::min (low, centre - minimumSpan / 2.0);
        high = std::max (high, centre + minimumSpan / 2.0);
        axis.minimum = std::floor (low / step) * step;
        axis.maximum = std::ceil (high / step) * step;
        // Only the tick spacing doubles, and the bounds stay on the finer step; a THD range of
        // -140 to 0 on 10 dB steps is 14 steps, so ticks fall every 20 dB.
        if (axis.maximum - axis.minimum > 12.0 * step)
            step *= 2.0;
        axis.ticks = linearTicks (axis.minimum, axis.maximum, step);
        // The fewest decimals, up to four, that show the tick step exactly: 0.25 needs two, 0.0075
        // needs four and 10 needs none.
        int decimals = 0;
        while (decimals < 4 && std::abs (step * std::pow (10.0, decimals) - std::round (step * std::pow (10.0, decimals))) > 1.0e-6)
            ++decimals;
        axis.tickText = [decimals] (double v)
        { return decimals == 0 ? juce::String (juce::roundToInt (v)) : juce::String (v, decimals); };
        return axis;
    }

    Axis frequencyAxis (double high = 20000.0)
    {
        Axis axis;
        axis.label = "Frequency (Hz)";
        axis.minimum = 20.0;
        axis.maximum = high;
        axis.logarithmic = true;
        axis.ticks = frequencyTicks (axis.minimum, axis.maximum);
        axis.tickText = frequencyText;
        return axis;
    }

    Axis levelAxis (const juce::String& label)
    {
        Axis axis;
        axis.label = label;
        axis.minimum = -40.0;
        axis.maximum = 12.0;
        axis.ticks = linearTicks (-40.0, 12.0, 4.0);
        axis.tickText = [] (double v)
        { return (v > 0.0 ? "+" : "") + juce::String (juce::roundToInt (v)); };
        return axis;
    }

    // Turns each record into a plot point, with x read through the member pointer and y from any
    // callable on the record.
    template <typename Point, typename Value>
    std::vector<juce::Point<double>> points (const std::vector<Point>& data, double Point::*x, Value y)
    {
        std::vector<juce::Point<double>> result;
        for (const auto& p : data)
            result.push_back ({ p.*x, y (p) });
        return result;
    }

    // Grows low and high to take in every value; floor limits only the low side, so a -300 dB
    // value from amplitudeToDecibels cannot stretch the axis down.
    template <typename Point>
    void extend (double& low, double& high, const std::vector<Point>& data, double Point::*y, double floor = -1000.0)
    {
        for (const auto& p : data)
        {
            low = std::min (low, std::max (p.*y, floor));
            high = std::max (high, p.*y);
        }
    }

    // Zero and positive values get a plus sign, so 1.234 with two decimals reads +1.23.
    juce::String signedText (double value, int decimals) { return (value >= 0.0 ? "+" : "") + juce::String (value, decimals); }

    Plot responsePlot (const Results& r)
    {
        Plot plot;
        plot.title = "1  Frequency response (Noise Off, Wow Flutter 0)";
        // These sentinels survive when both responses are empty; valueAxis then centres on 0 and,
        // with its 6 dB minimum, yields -3 to +3 dB.
        double low = 1.0e9, high = -1.0e9;
        extend (low, high, r.quietResponse, &ResponsePoint::gainDb);
        extend (low, high, r.loudResponse, &ResponsePoint::gainDb);
        plot.x = frequencyAxis (std::min (20000.0, r.sampleRate / 2.0));
        plot.y = valueAxis ("Gain (dB)", low - 0.5, high + 0.5, 1.0, 6.0);
        plot.series.push_back ({ "-30 dBFS in", blue, points (r.quietResponse, &ResponsePoint::frequency, [] (const ResponsePoint& p)
                                                              { return p.gainDb; }) });
        plot.series.push_back ({ "-6 dBFS in", orange, points (r.loudResponse, &ResponsePoint::frequency, [] (const ResponsePoint& p)
                                                               { return p.gainDb; }) });

        const auto& f = r.features;
        // bumpDb is relative to the 1 kHz gain, so adding referenceDb puts the marker back on the
        // curve.
        plot.markers.push_back ({ { f.bumpFrequency, f.referenceDb + f.bumpDb }, "bump " + signedText (f.bumpDb, 2) + " dB at " + juce::String (juce::roundToInt (f.bumpFrequency)) + " Hz", blue });
        // The roll-off marker appears only when describeResponse found a 3 dB crossing above 1
        // kHz.
        if (f.rollOffFrequency)
            plot.markers.push_back ({ { *f.rollOffFrequency, f.referenceDb - 3.0 }, "-3 dB at " + juce::String (*f.rollOffFrequency / 1000.0, 1) + " kHz", blue });
        plot.legendCorner = LegendCorner::bottomLeft;
        return plot;
    }

    Plot distortionPlot (const Results& r)
    {
        Plot plot;
        plot.title = "2  Harmonic distortion (Noise Off, Wow Flutter 0)";
        plot.x = levelAxis ("Input level (dBFS)");
        double low = 1.0e9, high = -1.0e9;
        for (const auto* curve : { &r.distortionLow, &r.distortionHigh })
        {
            // Harmonic levels at the -300 dB floor would pull the axis far below the curves, so
            // the low end counts no value under -140 dB; the axis is at least 40 dB tall.
            extend (low, high, *curve, &DistortionPoint::thdDb, -140.0);
            extend (low, high, *curve, &DistortionPoint::secondDb, -140.0);
            extend (low, high, *curve, &DistortionPoint::thirdDb, -140.0);
        }
        plot.y = valueAxis ("Level against the fundamental (dB)", low, high, 10.0, 40.0);

        // Member pointers let one loop draw THD, second and third harmonic from the same curves.
        const struct
        {
            const char* name;
            double DistortionPoint::*value;
            juce::Colour colour;
        } kinds[] = { { "THD", &DistortionPoint::thdDb, ink }, { "2nd", &DistortionPoint::secondDb, red }, { "3rd", &DistortionPoint::thirdDb, green } };

        // Each measure gets a 100 Hz series and then a 1 kHz one in its own colour, with the last
        // field set only for the 1 kHz tone.
        for (const auto& kind : kinds)
            for (const bool atHighTone : { false, true })
            {
                const auto& curve = atHighTone ? r.distortionHigh : r.distortionLow;
                // Copied so the lambda captures the member pointer by value.
                const auto value = kind.value;
                plot.series.push_back ({ juce::String (kind.name) + (atHighTone ? " at 1 kHz" : " at 100 Hz"), kind.colour, points (curve, &DistortionPoint::inputDb, [value] (const DistortionPoint& p)
                                                                                                                                    { return p.*value; }),
                                         atHighTone });
            }
        plot.legendCorner = LegendCorner::topLeft;
        return plot;
    }

    Plot transferPlot (const Results& r)
    {
        Plot plot;
        plot.title = "3  Transfer of a 100 Hz tone (Noise Off, Wow Flutter 0)";
        plot.x = levelAxis ("Input level (dBFS)");
        plot.y = levelAxis ("Output fundamental (dBFS)");
        // Starts from the level axis's own bounds, so the vertical range never shrinks below -40
        // to +12 and only grows to hold the outputs.
        double low = -40.0, high = 12.0;
        extend (low, high, r.distortionLow, &DistortionPoint::outputDb);
        plot.y.minimum = std::floor (low / 4.0) * 4.0;
        plot.y.maximum = std::ceil (high / 4.0) * 4.0;
        // Bounds land on 4 dB steps: outputs down to -70 dBFS give -72 to +12, which is 84 dB, so
        // ticks fall every 8 dB.
        plot.y.ticks = linearTicks (plot.y.minimum, plot.y.maximum, plot.y.maximum - plot.y.minimum > 64.0 ? 8.0 : 4.0);

        plot.series.push_back ({ "100 Hz fundamental", blue, points (r.distortionLow, &DistortionPoint::inputDb, [] (const DistortionPoint& p)
                                                                     { return p.outputDb; }) });
        if (!r.distortionLow.empty())
        {
            // The lowest level's gain, the reference that compressionPoint measures against, drawn
            // as a straight line across the whole input range.
            const double gain = r.distortionLow.front().outputDb - r.distortionLow.front().inputDb;
            plot.series.push_back ({ "linear (small-signal gain)", grey, { { -40.0, -40.0 + gain }, { 12.0, 12.0 + gain } }, true });
        }
        if (r.compressionDb)
        {
            double out = 0.0;
            // Reads the output at the compression input by linear interpolation in dB between the
            // first point at or above it and the one before; out stays 0 if no such pair exists.
            for (size_t i = 1; i < r.distortionLow.size(); ++i)
                if (r.distortionLow[i].inputDb >= *r.compressionDb)
                {
                    const auto& a = r.distortionLow[i - 1];
                    const auto& b = r.distortionLow[i];
                    out = a.outputDb + (*r.compressionDb - a.inputDb) / (b.inputDb - a.inputDb) * (b.outputDb - a.outputDb);
                    break;
                }
            plot.markers.push_back ({ { *r.compressionDb, out }, "1 dB compression at " + signedText (*r.compressionDb, 1) + " dBFS", red });
        }
        else
        {
            plot.notes.add ("1 dB compression: not reached by +12 dBFS");
        }
        plot.legendCorner = LegendCorner::topLeft;
        return plot;
    }

    Plot noisePlot (const Results& r)
    {
        Plot plot;
        plot.title = "4  Noise with silent input (Noise On)";
        const double top = std::min (20000.0, r.sampleRate / 2.0);
        plot.x = frequencyAxis (top);
        // low starts at 0, so the axis bottom is never above 0 dBFS.
        double low = 0.0, high = -300.0;
        std::vector<juce::Point<double>> line;
        // Only bins from 20 Hz to the axis top are drawn and counted in the range.
        for (size_t i = 0; i < r.noise.frequencies.size(); ++i)
            if (r.noise.frequencies[i] >= 20.0 && r.noise.frequencies[i] <= top)
            {
                line.push_back ({ r.noise.frequencies[i], r.noise.levelsDb[i] });
                low = std::min (low, r.noise.levelsDb[i]);
                high = std::max (high, r.noise.levelsDb[i]);
            }
        // The bottom is held at -200 dB or above, so bins at measureNoise's -300 dB floor do not
        // stretch the axis; at 48 kHz the bin is 48000/8192 Hz, labelled 5.9 Hz.
        plot.y = valueAxis ("Level per " + juce::String (r.noise.binWidth, 1) + " Hz bin (dBFS)", std::max (low, -200.0), high, 10.0, 30.0);
        plot.series.push_back ({ "output spectrum", blue, std::move (line) });
        plot.markers.push_back ({ { 60.0, r.noise.humDb }, "hum 60 Hz: " + juce::String (r.noise.humDb, 1) + " dBFS", red });
        plot.notes.add ("A-weighted: " + juce::String (r.noise.aWeightedDb, 1) + " dBFS");
        plot.notes.add ("unweighted 20 Hz-20 kHz: " + juce::String (r.noise.unweightedDb, 1) + " dBFS");
        return plot;
    }

    Plot wowPlot (const Results& r)
    {
        Plot plot;
        plot.title = "5  Wow & flutter of a 3150 Hz tone (Noise Off, Wow Flutter " + r.wowSetting + ")";
        plot.x.label = "Time (s)";
        plot.x.minimum = 0.0;
        // The axis ends on the next whole second after the last sample; with no data it spans one
        // second.
        plot.x.maximum = r.wow.times.empty() ? 1.0 : std::ceil (r.wow.times.back());
        plot.x.ticks = linearTicks (plot.x.minimum, plot.x.maximum, 0.5);
        plot.x.tickText = [] (double v)
        { return juce::String (v, 1); };

        // The smallest of 1, 2, 3, 4, 6, 8 times a power of ten that holds the curve, in quarters.
        double limit = 0.01;
        // A peak of 0.05 % sets a target of 0.055 %: the steps 0.01 to 0.04 fall short and 0.06
        // holds it, giving ticks every 0.015 %. With no deviation the loop never runs and the
        // limit stays 0.01.
        for (double decade = 0.01; limit < r.wow.peakPercent * 1.1; decade *= 10.0)
            for (const double m : { 1.0, 2.0, 3.0, 4.0, 6.0, 8.0 })
                if ((limit = m * decade) >= r.wow.peakPercent * 1.1)
                    break;
        // A minimum span of 0 keeps the range at plus and minus the limit in eight quarter steps,
        // below the 12 steps that would double the ticks.
        plot.y = valueAxis ("Pitch deviation (%)", -limit, limit, limit / 4.0, 0.0);

        std::vector<juce::Point<double>> line;
        // times and deviationPercent are filled together in measureWowAndFlutter, so one index
        // serves both.
        for (size_t i = 0; i < r.wow.times.size(); ++i)
            line.push_back ({ r.wow.times[i], r.wow.deviationPercent[i] });
        plot.series.push_back ({ "deviation", blue, std::move (line) });
        plot.notes.add ("weighted peak: " + juce::String (r.wow.weightedPercent, 3) + " %");
        plot.notes.add ("unweighted peak: " + juce::String (r.wow.peakPercent, 3) + " %");
        return plot;
    }

    // A style names a face of the system's fonts; the embedded typeface is one face already.
    juce::Font bold (const juce::FontOptions& options)
    {
        return juce::Font (options.getTypeface() != nullptr ? options : options.withStyle ("Bold"));
    }

    void drawSummary (juce::Graphics& g, juce::Rectangle<float> area, const Results& r, const juce::FontOptions& font)
    {
        g.setColour (ink);
        g.setFont (bold (font.withHeight (18.0f)));
        g.drawText ("Figures", area.removeFromTop (28.0f), juce::Justification::centredLeft);
        area = area.withTrimmedTop (4.0f).withTrimmedBottom (46.0f).withTrimmedLeft (64.0f).withTrimmedRight (12.0f);
        g.setColour (juce::Colours::white);
        g.fillRect (area);
        g.setColour (juce::Colour (0xff8a9099));
        g.drawRect (area, 1.0f);

        g.setColour (ink);
        g.setFont (juce::Font (font.withHeight (16.0f)));
        auto text = area.reduced (14.0f, 12.0f);
        // Each summary string gets a 44 px row of up to two lines, taken from the top, and the
        // note below fills whatever height is left.
        for (const auto& line : summarise (r))
            g.drawFittedText (line, text.removeFromTop (44.0f).toNearestInt(), juce::Justification::centredLeft, 2);

        g.setColour (ink.withAlpha (0.7f));
        g.setFont (juce::Font (font.withHeight (14.0f)));
        g.drawFittedText ("Stepped sines through the plug-in's processor, latency compensated. dBFS: against a full-scale sine. "
                          "Weighted wow: 4 Hz band-pass, the level exceeded 0.3 % of the time.",
                          text.toNearestInt(),
                          juce::Justification::bottomLeft,
                          4);
    }

    void drawTitle (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& heading, const juce::String& settings, const juce::FontOptions& font)
    {
        g.setColour (ink);
        g.setFont (bold (font.withHeight (26.0f)));
        // The heading takes 34 px, and the settings line takes the rest of the area, which is 28
        // px of the 62 that callers give.
        g.drawText (heading, area.removeFromTop (34.0f), juce::Justification::centredLeft);
        g.setFont (juce::Font (font.withHeight (17.0f)));
        g.drawText (settings, area, juce::Justification::centredLeft);
    }
} // namespace

juce::Image drawReport (const Results& results)
{
    juce::Image image (juce::Image::RGB, reportWidth, reportHeight, true);
    juce::Graphics g (image);
    g.fillAll (background);
    const auto font = embeddedFont();

    // Margins are 24 px at the sides and 16 px at the top and bottom; then come 62 px of title and
    // a 12 px gap, and the rest is split into the grid.
    auto area = image.getBounds().toFloat().reduced (24.0f, 16.0f);
    // The rate shows in kHz to one decimal, so 44100 reads 44.1 kHz.
    drawTitle (g, area.removeFromTop (62.0f), "Calvora tape machine: measured at " + juce::String (results.sampleRate / 1000.0, 1) + " kHz", results.title, font);
    area.removeFromTop (12.0f);

    const float cellWidth = area.getWidth() / 3.0f, cellHeight = area.getHeight() / 2.0f;
    // Cells run from column 0 to 2 and row 0 or 1, each inset by 10 by 8 px; the summary takes the
    // last cell.
    const auto cell = [&] (int column, int row)
    { return juce::Rectangle<float> (area.getX() + (float) column * cellWidth, area.getY() + (float) row * cellHeight, cellWidth, cellHeight).reduced (10.0f, 8.0f); };

    drawPlot (g, cell (0, 0), responsePlot (results), font);
    drawPlot (g, cell (1, 0), distortionPlot (results), font);
    drawPlot (g, cell (2, 0), transferPlot (results), font);
    drawPlot (g, cell (0, 1), noisePlot (results), font);
    drawPlot (g, cell (1, 1), wowPlot (results), font);
    drawSummary (g, cell (2, 1), results, font);
    return image;
}

juce::Image drawComparison (const std::vector<PresetResults>& presets, const juce::String& title)
{
    juce::Image image (juce::Image::RGB, comparisonWidth, comparisonHeight, true);
    juce::Graphics g (image);
    g.fillAll (background);
    const auto font = embeddedFont();

    auto area = image.getBounds().toFloat().reduced (24.0f, 16.0f);
    drawTitle (g, area.removeFromTop (62.0f), "Calvora tape machine: factory presets compared", title, font);
    area.removeFromTop (12.0f);

    Plot response, distortion;
    response.title = "1  Frequency response at -30 dBFS (Noise Off, Wow Flutter 0)";
    // Up to 20 kHz, or to the Nyquist frequency of a lower rate (the top tone sits at 0.45 of it).
    response.x = frequencyAxis (presets.empty() || presets[0].response.empty() ? 20000.0 : std::min (20000.0, presets[0].response.back().frequency / 0.9));
    distortion.title = "2  THD (Noise Off, Wow Flutter 0)";
    distortion.x = levelAxis ("Input level (dBFS)");
    double low = 1.0e9, high = -1.0e9, thdLow = 1.0e9, thdHigh = -1.0e9;

    // One colour per preset serves its response and both its THD curves; only the 1 kHz curve is
    // named, and the 100 Hz one has its last field set.
    for (size_t i = 0; i < presets.size(); ++i)
    {
        const auto& p = presets[i];
        const auto colour = presetColours[i % std::size (presetColours)];
        extend (low, high, p.response, &ResponsePoint::gainDb);
        extend (thdLow, thdHigh, p.distortionLow, &DistortionPoint::thdDb, -140.0);
        extend (thdLow, thdHigh, p.distortionHigh, &DistortionPoint::thdDb, -140.0);
        response.series.push_back ({ p.name, colour, points (p.response, &ResponsePoint::frequency, [] (const ResponsePoint& q)
                                                             { return q.gainDb; }) });
        distortion.series.push_back ({ p.name, colour, points (p.distortionHigh, &DistortionPoint::inputDb, [] (const DistortionPoint& q)
                                                               { return q.thdDb; }) });
        distortion.series.push_back ({ {}, colour, points (p.distortionLow, &DistortionPoint::inputDb, [] (const DistortionPoint& q)
                                                           { return q.thdDb; }),
                                       true });
    }
    // Axes are set after the loop, once every preset has widened the ranges; with no presets they
    // come out as -3 to +3 dB and -20 to +20 dB.
    response.y = valueAxis ("Gain (dB)", low - 0.5, high + 0.5, 1.0, 6.0);
    response.legendCorner = LegendCorner::bottomLeft;
    distortion.y = valueAxis ("THD against the fundamental (dB)", thdLow, thdHigh, 10.0, 40.0);
    distortion.legendCorner = LegendCorner::topLeft;
    distortion.notes.add ("solid: 1 kHz, dashed: 100 Hz");

    // The remaining area is halved, with the response on the left and THD on the right, each inset
    // by 10 by 8 px.
    const float half = area.getWidth() / 2.0f;
    drawPlot (g, area.removeFromLeft (half).reduced (10.0f, 8.0f), response, font);
    drawPlot (g, area.reduced (10.0f, 8.0f), distortion, font);
    return image;
}
} // namespace Render::Report

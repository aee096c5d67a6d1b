#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <vector>

namespace Render::Report
{
struct Axis
{
    juce::String label; // with its unit
    double minimum = 0.0, maximum = 1.0;
    bool logarithmic = false;
    std::vector<double> ticks; // labelled, with a grid line each
    std::function<juce::String (double)> tickText;
};

struct Series
{
    juce::String name; // empty: not in the legend
    juce::Colour colour;
    std::vector<juce::Point<double>> points;
    bool dashed = false;
};

// A labelled point: a figure read off the curves.
struct Marker
{
    juce::Point<double> at;
    juce::String text;
    juce::Colour colour;
};

enum class LegendCorner
{
    topLeft,
    topRight,
    bottomLeft,
    bottomRight
};

// One panel of a report: a titled graph with axes, grid, curves, markers and a legend.
struct Plot
{
    juce::String title;
    Axis x, y;
    std::vector<Series> series;
    std::vector<Marker> markers;
    juce::StringArray notes; // extra legend lines
    LegendCorner legendCorner = LegendCorner::topRight;
};

void drawPlot (juce::Graphics& g, juce::Rectangle<float> area, const Plot& plot, const juce::FontOptions& font);

// Ticks for a log frequency axis: 20, 50, 100, 200, 500 ... in range, labelled 1k, 2k, 10k.
std::vector<double> frequencyTicks (double low, double high);
juce::String frequencyText (double frequency);

// Ticks at whole multiples of `step` within the range.
std::vector<double> linearTicks (double minimum, double maximum, double step);
} // namespace Render::Report

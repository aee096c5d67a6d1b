#pragma once

#include "Report.h"

#include <juce_graphics/juce_graphics.h>

namespace Render::Report
{
// The report as one picture: five measured panels and the figures read off them.
juce::Image drawReport (const Results& results);

// Panels 1 and 2 with one curve per preset.
juce::Image drawComparison (const std::vector<PresetResults>& presets, const juce::String& title);

constexpr int reportWidth = 1800, reportHeight = 1160;
constexpr int comparisonWidth = 1800, comparisonHeight = 680;
} // namespace Render::Report

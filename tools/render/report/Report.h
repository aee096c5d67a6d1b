#pragma once

#include "Measurements.h"

#include <juce_core/juce_core.h>

namespace Render::Report
{
// Everything one report shows, measured on one configured processor.
struct Results
{
    juce::String title; // the settings it was measured with
    double sampleRate = 0.0;
    std::vector<ResponsePoint> quietResponse, loudResponse;     // -30 and -6 dBFS
    std::vector<DistortionPoint> distortionLow, distortionHigh; // 100 Hz and 1 kHz
    NoiseSpectrum noise;
    WowAndFlutter wow;
    juce::String wowSetting;
    ResponseFeatures features; // of the quiet response
    std::optional<double> compressionDb;
};

// One factory preset's curves for the comparison picture.
struct PresetResults
{
    juce::String name;
    std::vector<ResponsePoint> response; // -30 dBFS
    std::vector<DistortionPoint> distortionLow, distortionHigh;
};

constexpr double quietLevelDb = -30.0, loudLevelDb = -6.0;
constexpr double lowToneHz = 100.0, highToneHz = 1000.0;

// The frequencies and levels the report measures at: 20 Hz to 20 kHz, or to 0.45 times the
// sample rate when that is lower.
std::vector<double> reportFrequencies (double sampleRate);
std::vector<double> reportLevels (double stepDb);

// How many steps measure() and measurePreset() report through their callback.
int measureSteps (double sampleRate);
int presetSteps (double sampleRate);

// The full report. The response, distortion and transfer panels are measured with Noise and Wow
// Flutter off, the wow panel with Noise off, the noise panel with Noise on; the processor's other
// settings stay as they are, and Noise and Wow Flutter are put back afterwards.
Results measure (Probe& probe, const StepCallback& step = {});

// The curves the preset comparison overlays, with Noise and Wow Flutter off.
PresetResults measurePreset (Probe& probe, const juce::String& name, const StepCallback& step = {});

// The figures read off the curves, one line each.
juce::StringArray summarise (const Results& results);

// Every point measured, as comma-separated values: panel, series, x, x unit, y, y unit.
juce::String toCsv (const Results& results);
juce::String toCsv (const std::vector<PresetResults>& presets);
} // namespace Render::Report

#pragma once

#include "Probe.h"

#include <functional>
#include <optional>
#include <vector>

namespace Render::Report
{
// Called once per finished step of a measurement (a tone, a level, a whole noise capture).
using StepCallback = std::function<void()>;

// `pointsPerOctave` frequencies from `low` to `high`, both included.
std::vector<double> logFrequencies (double low, double high, int pointsPerOctave);

struct ResponsePoint
{
    double frequency; // as measured: moved a little so the measurement holds whole cycles
    double gainDb;
};

// Stepped sines at `levelDb` dBFS: the gain of the fundamental at each frequency.
std::vector<ResponsePoint> measureResponse (Probe& probe, const std::vector<double>& frequencies, double levelDb, const StepCallback& step = {});

struct DistortionPoint
{
    double inputDb;  // the tone's level, dBFS
    double outputDb; // the output's fundamental, dBFS
    double thdDb;    // every harmonic below the Nyquist frequency (up to the 10th) against the fundamental
    double secondDb, thirdDb;
};

// A tone of `frequency` at each level: the fundamental's level and the harmonics.
std::vector<DistortionPoint> measureDistortion (Probe& probe, double frequency, const std::vector<double>& levelsDb, const StepCallback& step = {});

// The input level at which the fundamental's gain has fallen `compressionDb` below its gain at
// the lowest level measured; nothing when it never does.
std::optional<double> compressionPoint (const std::vector<DistortionPoint>& curve, double compressionDb = 1.0);

struct ResponseFeatures
{
    double referenceDb = 0.0;   // the gain at 1 kHz
    double bumpFrequency = 0.0; // the largest gain from 20 to 400 Hz, against 1 kHz
    double bumpDb = 0.0;
    std::optional<double> rollOffFrequency; // where the highs first fall 3 dB below 1 kHz
    double highestFrequency = 0.0;
    double highestDb = 0.0; // the gain at the highest frequency, against 1 kHz
};

ResponseFeatures describeResponse (const std::vector<ResponsePoint>& response);

struct NoiseSpectrum
{
    std::vector<double> frequencies, levelsDb; // per analysis bin, dBFS as a sine in that bin would read
    double binWidth = 0.0;
    double aWeightedDb = 0.0;  // dBFS, RMS against a full-scale sine's RMS
    double unweightedDb = 0.0; // the same, 20 Hz to 20 kHz
    double humDb = 0.0;        // the 60 Hz component, dBFS
};

// The output for silent input, `seconds` long, as it is set now (switch the noise on first).
NoiseSpectrum measureNoise (Probe& probe, double seconds = 2.0);

struct WowAndFlutter
{
    std::vector<double> times, deviationPercent; // the tone's pitch against its own, over time
    double peakPercent = 0.0;                    // the largest deviation, either way
    double weightedPercent = 0.0;                // see measureWowAndFlutter
};

// Pitch deviation of a `frequency` tone at -12 dBFS over `seconds`, and its weighted peak figure.
WowAndFlutter measureWowAndFlutter (Probe& probe, double seconds = 4.0, double frequency = 3150.0);
} // namespace Render::Report

#pragma once

#include "CalvoraDsp.h"

#include <vector>

// A plain, sample-by-sample transcription of the tape chain, written for clarity rather than
// speed: the yardstick for the engine's chunked, vectorised loops. It takes the engine's fixed
// designs and control targets, keeps every state of its own, and draws its noise from the same
// process-wide generator, so with the same seed both must produce the same samples up to the
// rounding of reordered sums.
class ReferenceTape
{
public:
    // Starts from silence with the engine's current designs and smoothed control values.
    explicit ReferenceTape (const VNT::CalvoraDsp& engine);

    // Adopts the engine's targets, selections and noise filter after a parameter change.
    void followParameters (const VNT::CalvoraDsp& engine);

    void process (int numFrames, double* const* channels);

    double meterLevel[2]{};

private:
    struct Oscillator
    {
        double increment = 0.0, period = 0.0, frequency = 0.0, startPhase = 0.0;
        double accumulator[VNT::CalvoraDsp::maxChannels]{};
    };

    const VNT::CalvoraDsp& designs;
    int numChannels = 0;
    int factor = 1;
    double targets[VNT::CalvoraDsp::numControls]{};
    double values[VNT::CalvoraDsp::numControls]{};
    double noiseFilter[3]{};
    int meterModeLeft = 1, meterModeRight = 1;

    Oscillator wow[3], hum;

    // Per channel: delay rows (plain, newest last) and filter states.
    std::vector<std::vector<double>> dry, up, down, wowLine;
    int dryPos = 0, upPos = 0, downPos = 0, wowPos = 0; // write positions, the same on every channel
    std::vector<std::vector<double>> state;             // one row of named states per channel
    double meterX[2][2]{}, meterY[2][2]{};
};

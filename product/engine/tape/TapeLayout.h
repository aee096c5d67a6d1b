#pragma once

#include "dsp/Oversampling.h"

namespace VNT::Tape
{
// The engine's sizes and the names of its smoothed control slots, one list for the engine
// (which takes them as its own: CalvoraDsp::recordGain) and for its stages.
struct Layout
{
    static constexpr int maxChannels = 8;
    static constexpr int numControls = 42;
    static constexpr int latency = 32;
    static constexpr int maxOversampling = 4;
    static constexpr int upTaps = DSP::interpolatorTaps;
    static constexpr int maxDownTaps = DSP::decimatorTaps (maxOversampling);
    static constexpr int erfTableSize = 2048;
    static constexpr int chunkSize = 32; // frames the stages run at a time

    // Smoothed control slots. Filter groups hold b0, b1, a1, b2, a2.
    enum Control
    {
        speed = 0,
        power = 1,
        recordGain = 2,
        playbackGain = 3,
        biasAmplitude = 4,
        noiseOn = 5,
        eqHighPass = 6,
        eqPeak1 = 11,
        eqPeak2 = 16,
        eqPeak3 = 21,
        eqHighShelf = 26,
        eqLowPass = 31,
        biasFilter = 36,
        wowDepth = 41
    };
};
} // namespace VNT::Tape

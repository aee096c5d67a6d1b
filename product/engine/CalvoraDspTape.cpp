#include "CalvoraDsp.h"

#include "dsp/FilterDesign.h"

#include <algorithm>
#include <cmath>

namespace VNT
{
namespace
{
    double decibelsToGain (double decibels) { return std::pow (10.0, decibels * 0.05); }

    constexpr double noiseLevel = 3.467368504525317e-05;  // -89.2 dB
    constexpr double noiseShelfGain = 0.7079457843841379; // -3 dB
} // namespace

// Turns the bias, tape type and tape speed choices into control targets: the record
// equaliser of the tape at that speed, the level and tilt of the bias that drives the
// saturation, the wow rate and the colour of the tape noise.
void CalvoraDsp::setTape()
{
    using DSP::PrototypeFilterType;

    // By bias choice: Normal, +3 dB, +5 dB.
    static constexpr double BIASOFFSETSDB[3] = { 0.0, 3.0, 5.0 };
    static constexpr double HIGAINDB[3] = { -8.5, -3.0, 1.5 };
    // By tape type: Black, Blue, Red.
    static constexpr double LOATTNDB[3] = { -17.3, -20.5, -30.0 };

    // [tape type][speed 7.5 ips, 15 ips][high-pass, three peaks, high shelf, low-pass]
    static constexpr double fcs[3][2][6] = {
        { { 17.5, 71.3, 73.3, 1935.6, 13438.0, 21714.0 }, { 23.3, 65.7, 147.4, 2390.1, 19375.0, 24913.0 } },
        { { 13.1, 72.9, 84.1, 2147.2, 12157.1, 19612.0 }, { 17.2, 69.3, 187.7, 2731.9, 21573.2, 23712.0 } },
        { { 13.5, 72.9, 54.2, 1713.6, 12567.0, 23915.4 }, { 19.9, 71.3, 113.8, 1931.7, 17439.3, 25327.3 } }
    };
    static constexpr double qs[3][2][6] = {
        { { 0.8, 1.2, 0.4, 0.71, 0.7, 1.0 }, { 0.7, 1.13, 0.37, 0.3, 0.38, 1.0 } },
        { { 0.7, 1.3, 0.33, 0.72, 0.71, 1.0 }, { 0.6, 0.9, 0.31, 0.33, 0.3, 1.0 } },
        { { 0.83, 0.8, 0.3, 0.61, 0.5, 1.0 }, { 0.68, 1.0, 0.2, 0.43, 0.33, 1.0 } }
    };
    static constexpr double gs[3][2][6] = {
        { { 0.0, -1.1, 1.53, -0.2, 3.75, 0.03 }, { 0.0, -0.4, 0.99, -0.09, 0.13, 0.04 } },
        { { 0.0, -1.2, 2.1, -0.28, 4.25, 0.09 }, { 0.0, -0.9, 0.73, -0.14, 0.23, 0.13 } },
        { { 0.0, -0.9, 2.3, -0.14, 4.15, 0.05 }, { 0.0, -1.1, 0.5, -0.07, 0.05, 0.07 } }
    };

    const double fs = sampleRate;
    const double fsOversampled = oversampling * fs;
    const int T = tapeType;
    const int S = tapeSpeed;
    const int B = biasIndex;

    controlTargets[biasAmplitude] = decibelsToGain (BIASOFFSETSDB[B]);

    // The signal that drives the saturation: the lows removed by the tape type, the highs
    // weighted by the bias setting.
    double lowShelf[5], highShelf[5];
    DSP::prototype (lowShelf, PrototypeFilterType::LowShelf1, fsOversampled, 38.1, 1.0, decibelsToGain (LOATTNDB[T]));
    DSP::prototype (highShelf, PrototypeFilterType::HighShelf1, fsOversampled, 5321.0, 1.0, decibelsToGain (HIGAINDB[B]));
    DSP::cascadeFirstOrder (controlTargets + biasFilter, lowShelf, highShelf);

    controlTargets[speed] = (double) S;

    double shelf[5];
    DSP::prototype (shelf, PrototypeFilterType::HighShelf1, fs, S == 1 ? 12716.0 : 6358.0, 1.0, noiseShelfGain);
    noiseFilter[0] = noiseLevel * shelf[0];
    noiseFilter[1] = noiseLevel * shelf[1];
    noiseFilter[2] = shelf[2];

    const double* fc = fcs[T][S];
    const double* q = qs[T][S];
    const double* g = gs[T][S];
    DSP::prewarped (controlTargets + eqHighPass, PrototypeFilterType::HighPass, fs, fc[0], q[0], 1.0);
    DSP::prewarped (controlTargets + eqPeak1, PrototypeFilterType::Peak, fs, fc[1], q[1], decibelsToGain (g[1]));
    DSP::prewarped (controlTargets + eqPeak2, PrototypeFilterType::Peak, fs, fc[2], q[2], decibelsToGain (g[2]));
    DSP::prewarped (controlTargets + eqPeak3, PrototypeFilterType::Peak, fs, fc[3], q[3], decibelsToGain (g[3]));
    DSP::prewarped (controlTargets + eqHighShelf, PrototypeFilterType::HighShelf, fs, fc[4], q[4], decibelsToGain (g[4]));
    DSP::prewarped (controlTargets + eqLowPass, PrototypeFilterType::LowPass1, fs, fc[5], q[5], decibelsToGain (g[5]));
}
} // namespace VNT

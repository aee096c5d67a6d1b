/*
 * Numeric helpers for the report's measurements: a single-bin tone amplitude by the Goertzel
 * recurrence, an unscaled in-place radix-2 FFT, the A-weighting gain curve and a floored
 * conversion from amplitude to decibels.
 */
#include "Analysis.h"

#include <juce_core/juce_core.h>

#include <cmath>

namespace Render::Report
{
// Reads signal[start] to signal[start + count - 1], so that span must lie inside the vector and
// count must be above zero.
double toneAmplitude (const std::vector<float>& signal, size_t start, size_t count, double cyclesPerSample)
{
    const double w = juce::MathConstants<double>::twoPi * cyclesPerSample;
    const double c = 2.0 * std::cos (w);
    double s1 = 0.0, s2 = 0.0;
    for (size_t i = start; i < start + count; ++i)
    {
        const double s0 = (double) signal[i] + c * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    const std::complex<double> bin (s1 - s2 * std::cos (w), s2 * std::sin (w));
    // A sine of amplitude A over whole cycles gives a bin of magnitude A·count/2, so doubling and
    // dividing by count returns A.
    return 2.0 * std::abs (bin) / (double) count;
}

void fft (std::vector<std::complex<double>>& data)
{
    const size_t n = data.size();
    jassert (juce::isPowerOfTwo (n));

    // j counts in bit-reversed order; for n = 8, i = 1, 2, 3 give j = 4, 2, 6, and swapping only
    // when i < j exchanges each pair once.
    for (size_t i = 1, j = 0; i < n; ++i)
    {
        size_t bit = n >> 1;
        for (; (j & bit) != 0; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap (data[i], data[j]);
    }

    for (size_t length = 2; length <= n; length <<= 1)
    {
        const auto step = std::polar (1.0, -juce::MathConstants<double>::twoPi / (double) length);
        for (size_t i = 0; i < n; i += length)
        {
            std::complex<double> w (1.0);
            for (size_t k = 0; k < length / 2; ++k)
            {
                const auto a = data[i + k];
                const auto b = data[i + k + length / 2] * w;
                data[i + k] = a + b;
                data[i + k + length / 2] = a - b;
                w *= step;
            }
        }
    }
}

double aWeighting (double frequency)
{
    const auto response = [] (double f)
    {
        const double f2 = f * f;
        return 12194.0 * 12194.0 * f2 * f2
               / ((f2 + 20.6 * 20.6) * std::sqrt ((f2 + 107.7 * 107.7) * (f2 + 737.9 * 737.9)) * (f2 + 12194.0 * 12194.0));
    };
    return response (frequency) / response (1000.0);
}

// The floor turns zero into -300 dB rather than minus infinity.
double amplitudeToDecibels (double amplitude) { return 20.0 * std::log10 (std::max (amplitude, 1.0e-15)); }
} // namespace Render::Report

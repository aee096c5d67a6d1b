/*
 * Builds the Dolph-Chebyshev windowed-sinc decimation filter and the matching polyphase
 * interpolator for one oversampling factor. Each tap's sinc and window value is computed once,
 * stored, and reused when the interpolator phases are filled.
 */
#include "Oversampling.h"

#include "MathConstants.h"

#include <cmath>
#include <vector>

namespace VNT::DSP
{
void designOversamplingFilters (int factor, double* up, double* down)
{
    constexpr double sideLobeRatio = 3981.0717055349733; // 72 dB
    constexpr double twoOverRatio = 0.0005023772863019159;

    const int n = factor;
    const int numTaps = decimatorTaps (n);
    const int order = numTaps - 1;
    const int centre = order / 2;
    // The cut-off is in radians per sample at the oversampled rate. A factor of 1 keeps it at pi.
    const double cutoff = n == 1 ? pi : 2.9845130209103035 / n;
    const double x0 = std::cosh (std::acosh (sideLobeRatio) / order);

    std::vector<double> sincs ((size_t) numTaps), windows ((size_t) numTaps);
    for (int k = 0; k < numTaps; ++k)
    {
        const double x = k - centre;
        const double arg = cutoff * x;
        // The centre tap's argument is zero, so the limit value 1 is used instead of 0/0.
        const double sinc = std::abs (arg) <= 2.220446049250313e-16 ? 1.0 : std::sin (arg) / arg;

        // The window as a cosine sum over the Chebyshev polynomial sampled around the circle.
        double a = 0.0, b = 0.0;
        for (int m = 1; m <= order / 2; ++m)
        {
            const double t = x0 * std::cos (m * pi / numTaps);
            const double T = std::abs (t) <= 1.0 ? std::cos (order * std::acos (t)) : std::cosh (order * std::acosh (t));
            a += T * std::cos (2.0 * pi * m * x / numTaps);
            b += T;
        }
        // At the centre tap x is 0, every cosine is 1 and a equals b, so the window peaks at
        // exactly 1.
        const double window = (1.0 + twoOverRatio * a) / (1.0 + twoOverRatio * b);

        sincs[(size_t) k] = sinc;
        windows[(size_t) k] = window;
        down[k] = cutoff / pi * sinc * window;
    }

    for (int i = 0; i < n; ++i)
    {
        for (int j = 0; j < interpolatorTaps; ++j)
        {
            const int k = n * j + i;
            // For factor 2 there are 65 taps, so phase 1, tap 32 would be k = 65, which is beyond
            // order 64, and it is set to 0. The factor n restores the gain lost to zero-stuffing.
            up[i * interpolatorTaps + j] = k <= order ? n * (cutoff / pi) * sincs[(size_t) k] * windows[(size_t) k] : 0.0;
        }
    }
}
} // namespace VNT::DSP

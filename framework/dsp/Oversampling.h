#pragma once

namespace VNT::DSP
{
// Taps of each interpolator phase, and of the decimation filter for a factor (N + 1 below).
constexpr int interpolatorTaps = 33;
constexpr int decimatorTaps (int factor) noexcept { return 32 * factor + 1; }

// Windowed-sinc filters for oversampling by `factor` (1, 2 or 4): N = 32 * factor, N + 1 taps
// centred on N / 2, a Dolph-Chebyshev window with 72 dB side lobes and a cut-off at 0.95 of
// the host's Nyquist frequency (at Nyquist itself when the factor is 1).
//
// `down` receives the N + 1 decimation taps. `up` receives the interpolator in polyphase form,
// factor phases of 33 taps each (phase i, tap j is filter tap factor * j + i, scaled by the
// factor; taps beyond N are 0). Together the two delay the signal by 32 host samples.
void designOversamplingFilters (int factor, double* up, double* down);
} // namespace VNT::DSP

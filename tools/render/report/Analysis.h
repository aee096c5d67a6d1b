#pragma once

#include <complex>
#include <vector>

namespace Render::Report
{
// The amplitude of the component at `cyclesPerSample` (cycles per sample) in `count` samples
// from `start`: the magnitude of a single DFT bin (Goertzel), scaled to the tone's amplitude. Exact for a steady tone whose frequency puts a whole
// number of cycles in the span, and for its harmonics.
double toneAmplitude (const std::vector<float>& signal, size_t start, size_t count, double cyclesPerSample);

// In-place radix-2 FFT; the size must be a power of two.
void fft (std::vector<std::complex<double>>& data);

// The A-weighting curve's gain (linear, 1 at 1 kHz).
double aWeighting (double frequency);

// The level a full-scale sine of this amplitude reads on a peak-calibrated meter.
double amplitudeToDecibels (double amplitude);
} // namespace Render::Report

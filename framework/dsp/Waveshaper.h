#pragma once

namespace VNT::DSP
{
// Converts `order` Chebyshev weights (of T0, T1, ...) into `order` power-series coefficients,
// so that sum (harmonics[k] * Tk (x)) == sum (coeffs[m] * x^m). For a full-scale sine, weight
// k is the amplitude of harmonic k. The last argument does not influence the result.
void chebyWaveshaper (int order, double* coeffs, const double* harmonics, double = 0.0);

// The turning points of the cubic c0 + c1 x + c2 x^2 + c3 x^3 that lie closest to zero on
// either side: low < 0 < high. Clamping the cubic's input to [low, high] keeps it on its
// monotonic stretch. When one side has no real turning point both are set to 0.
void cubicTurningPoints (const double* coeffs, double& low, double& high);
} // namespace VNT::DSP

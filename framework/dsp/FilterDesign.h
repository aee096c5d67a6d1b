#pragma once

namespace VNT::DSP
{
enum class PrototypeFilterType : int
{
    LowPass1 = 1,
    HighPass1 = 2,
    LowShelf1 = 3,
    HighShelf1 = 4,
    AllPass1 = 5,
    LowPass = 6,
    HighPass = 7,
    BandPass = 8,
    Notch = 9,
    AllPass = 10,
    LowShelf = 11,
    HighShelf = 12,
    Peak = 13
};

// Both designers write five coefficients b0, b1, a1, b2, a2 with a0 normalised to 1; the
// first-order types leave b2 = a2 = 0. `gain` is a linear amplitude ratio. The last argument
// is not read by any design.

// Bilinear designs from the sine and cosine of the design frequency, which is held just below
// Nyquist.
void prototype (double* out, PrototypeFilterType type, double fs, double fc, double q, double gain, double = 0.0);

// Designs that match the analog prototype's magnitude at DC, at Nyquist and at the corner (or
// another chosen frequency), so that corners near or above Nyquist keep their analog shape.
// Types without a design of their own go to prototype().
void prewarped (double* out, PrototypeFilterType type, double fs, double fc, double q, double gain, double = 0.0);

// The product of two first-order sections (b0, b1, a1) as one biquad.
void cascadeFirstOrder (double* out, const double* first, const double* second);
} // namespace VNT::DSP

#pragma once

#include "Simd.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"

namespace VNT::DSP
{
// A biquad section in transposed direct form II, run on a vector of independent signals (channel
// pairs, or both bias paths of a pair). Coefficients in the order b0, b1, a1, b2, a2, a0 being 1.
template <typename Vector>
struct Biquad
{
    Vector b0, b1, a1, b2, a2;

    VNT_SIMD_INLINE Vector operator() (Vector x, Vector& s1, Vector& s2) const noexcept
    {
        const Vector y = b0 * x + s1;
        s1 = b1 * x - a1 * y + s2;
        s2 = b2 * x - a2 * y;
        return y;
    }
};

// From coefficients that already hold one value per lane (smoothed control slots).
VNT_SIMD_INLINE Biquad<Vec2> biquad2 (const Vec2* k) noexcept { return { k[0], k[1], k[2], k[3], k[4] }; }

// From one fixed design, the same in both lanes.
VNT_SIMD_INLINE Biquad<Vec2> biquad2 (const double* k) noexcept
{
    return { splat (k[0]), splat (k[1]), splat (k[2]), splat (k[3]), splat (k[4]) };
}

// From per-lane coefficients, each pair repeated into four lanes.
VNT_SIMD_INLINE Biquad<Vec4> biquad4 (const Vec2* k) noexcept
{
    return { widen (k[0]), widen (k[1]), widen (k[2]), widen (k[3]), widen (k[4]) };
}
} // namespace VNT::DSP

#pragma GCC diagnostic pop

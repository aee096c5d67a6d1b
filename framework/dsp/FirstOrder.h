#pragma once

#include "Simd.h"

namespace VNT::DSP
{
// A first-order section (b0, b1, a1) in transposed direct form II, on a channel pair.
struct FirstOrder
{
    Vec2 b0, b1, a1;

    VNT_SIMD_INLINE Vec2 operator() (Vec2 x, Vec2& s) const noexcept
    {
        const Vec2 y = b0 * x + s;
        s = b1 * x - a1 * y;
        return y;
    }
};

// From coefficients that already hold one value per lane (smoothed control slots).
VNT_SIMD_INLINE FirstOrder firstOrder (const Vec2* k) noexcept { return { k[0], k[1], k[2] }; }

// From one fixed design, the same in both lanes.
VNT_SIMD_INLINE FirstOrder firstOrder (const double* k) noexcept
{
    return { splat (k[0]), splat (k[1]), splat (k[2]) };
}
} // namespace VNT::DSP

#pragma once

#include "Simd.h"

namespace VNT::DSP
{
// A cubic c0 + c1 x + c2 x^2 + c3 x^3 on a channel pair, its input held between the cubic's
// turning points so that it stays monotonic (see cubicTurningPoints in Waveshaper.h).
struct CubicShaper
{
    Vec2 low, high, c0, c1, c2, c3;

    VNT_SIMD_INLINE Vec2 operator() (Vec2 x) const noexcept
    {
        x = vmin (vmax (x, low), high);
        const Vec2 x2 = x * x;
        return c0 + c1 * x + c2 * x2 + c3 * (x2 * x);
    }
};

VNT_SIMD_INLINE CubicShaper cubicShaper (const double* c, double low, double high) noexcept
{
    return { splat (low), splat (high), splat (c[0]), splat (c[1]), splat (c[2]), splat (c[3]) };
}
} // namespace VNT::DSP

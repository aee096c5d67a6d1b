#pragma once

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace VNT::DSP
{
// Two doubles processed side by side (a channel pair, two filter paths or two taps). The
// compiler's vector extension maps the arithmetic operators onto the target's SIMD unit and
// keeps IEEE semantics: every lane rounds exactly as the same scalar expression would.
using Vec2 = double __attribute__ ((vector_size (16)));

inline Vec2 splat (double v) noexcept { return Vec2{ v, v }; }

inline Vec2 load2 (const double* p) noexcept
{
    Vec2 v;
    std::memcpy (&v, p, sizeof v);
    return v;
}

inline void store2 (double* p, Vec2 v) noexcept { std::memcpy (p, &v, sizeof v); }

inline Vec2 max2 (Vec2 a, Vec2 b) noexcept
{
#if defined(__SSE2__)
    return _mm_max_pd (a, b);
#else
    return Vec2{ a[0] > b[0] ? a[0] : b[0], a[1] > b[1] ? a[1] : b[1] };
#endif
}

inline Vec2 min2 (Vec2 a, Vec2 b) noexcept
{
#if defined(__SSE2__)
    return _mm_min_pd (a, b);
#else
    return Vec2{ a[0] < b[0] ? a[0] : b[0], a[1] < b[1] ? a[1] : b[1] };
#endif
}

inline Vec2 abs2 (Vec2 v) noexcept
{
    using Bits = unsigned long long __attribute__ ((vector_size (16)));
    return (Vec2) ((Bits) v & 0x7fffffffffffffffull); // clears the sign bits
}
} // namespace VNT::DSP

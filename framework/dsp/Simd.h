#pragma once

#include <cstdint>
#include <cstring>

// The 4-wide type only ever lives inside inlined code, so GCC's note that passing it by value
// depends on the instruction set does not apply.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"

namespace VNT::DSP
{
// Two or four doubles processed side by side (a channel pair, two filter paths, taps or phases).
// The compiler's vector extension maps the operators onto whatever SIMD unit the enclosing
// function is compiled for, and every lane rounds exactly as the same scalar expression would,
// so code written with these types gives the same results on every instruction set.
using Vec2 = double __attribute__ ((vector_size (16)));
using Vec4 = double __attribute__ ((vector_size (32)));
using Int4 = int32_t __attribute__ ((vector_size (16)));

#define VNT_SIMD_INLINE inline __attribute__ ((always_inline))

// The same for a lambda, written after its parameter list. A lambda that is not inlined is one
// function shared by the baseline and the AVX2 code that call it, and both then pass a 4-wide
// vector to it in different ways (memory or one register), so every lambda of the chain that
// takes or returns vectors must be inlined like the rest.
#define VNT_SIMD_LAMBDA __attribute__ ((always_inline))

// Code paths compiled twice: once for the baseline instruction set and once, in functions marked
// VNT_WIDE_TARGET, for AVX2. hasWideVectors() says whether this processor runs the second.
#if defined(__x86_64__) || defined(__i386__)
#define VNT_WIDE_TARGET __attribute__ ((target ("avx2")))
#else
#define VNT_WIDE_TARGET
#endif

bool hasWideVectors() noexcept;

VNT_SIMD_INLINE Vec2 splat (double v) noexcept
{
    return Vec2{ v, v };
}
VNT_SIMD_INLINE Vec4 splat4 (double v) noexcept { return Vec4{ v, v, v, v }; }

// A pair repeated: (a, b) becomes (a, b, a, b).
VNT_SIMD_INLINE Vec4 widen (Vec2 v) noexcept { return Vec4{ v[0], v[1], v[0], v[1] }; }

template <typename Vector>
VNT_SIMD_INLINE Vector load (const double* p) noexcept
{
    Vector v;
    std::memcpy (&v, p, sizeof v);
    return v;
}

VNT_SIMD_INLINE Vec2 load2 (const double* p) noexcept { return load<Vec2> (p); }
VNT_SIMD_INLINE Vec4 load4 (const double* p) noexcept { return load<Vec4> (p); }

template <typename Vector>
VNT_SIMD_INLINE void store (double* p, Vector v) noexcept
{
    std::memcpy (p, &v, sizeof v);
}

// Makes the optimiser forget what it knows of an object's contents, so that later reads load it
// from memory instead of recomputing it from the values that were stored.
template <typename Object>
VNT_SIMD_INLINE void forget (Object& object) noexcept
{
    asm(""
        : "+m"(object));
}

// Lane-wise minimum and maximum with the semantics of the SIMD instructions: the second
// operand when the comparison fails.
template <typename Vector>
VNT_SIMD_INLINE Vector vmin (Vector a, Vector b) noexcept
{
    return a < b ? a : b;
}

template <typename Vector>
VNT_SIMD_INLINE Vector vmax (Vector a, Vector b) noexcept
{
    return a > b ? a : b;
}

// Clears the sign bits.
VNT_SIMD_INLINE Vec2 vabs (Vec2 v) noexcept
{
    using Bits = int64_t __attribute__ ((vector_size (16)));
    return (Vec2) ((Bits) v & INT64_MAX);
}

VNT_SIMD_INLINE Vec4 vabs (Vec4 v) noexcept
{
    using Bits = int64_t __attribute__ ((vector_size (32)));
    return (Vec4) ((Bits) v & INT64_MAX);
}
} // namespace VNT::DSP

#pragma GCC diagnostic pop

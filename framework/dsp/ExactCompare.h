#pragma once

namespace VNT::DSP
{
// Exact equality of two doubles, for the places where exactly equal is what is meant (a control
// at rest, a root on the real axis). Spelled out, so that an accidental `==` on doubles still
// draws the compiler's warning; it answers exactly as `a == b` does, NaN and signed zeros included.
constexpr bool exactlyEqual (double a, double b) noexcept
{
    return a <= b && a >= b;
}
} // namespace VNT::DSP

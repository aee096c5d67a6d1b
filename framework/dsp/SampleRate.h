#pragma once

#include "ExactCompare.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace VNT::DSP
{
// Whether two sample rates count as the same configuration. Both the processor and the engine
// decide with this one test, so they always agree on when a redesign happens: equal within one
// double epsilon of the larger magnitude (or the smallest normal double near zero), exact for
// values that are not finite.
inline bool sameSampleRate (double a, double b) noexcept
{
    if (!std::isfinite (a) || !std::isfinite (b))
        return exactlyEqual (a, b);

    const auto diff = std::abs (a - b);
    return diff <= std::numeric_limits<double>::min()
           || diff <= std::numeric_limits<double>::epsilon() * std::max (std::abs (a), std::abs (b));
}
} // namespace VNT::DSP

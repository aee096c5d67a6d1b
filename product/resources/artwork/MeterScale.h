#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cmath>

// The needle meter's geometry, shared by the needle strip and anything that must agree with it.
// Like a real VU meter the needle moves in proportion to the signal's amplitude: full travel is
// +3 VU, so 0 VU sits at 1 / 1.4125 of the travel and -20 VU at a tenth of that.
namespace Artwork::MeterScale
{
inline constexpr float width = 135.0f;
inline constexpr float height = 70.0f;
inline const juce::Point<float> pivot{ width * 0.5f, 93.0f };
inline constexpr float radius = 65.0f;
inline constexpr float halfSweep = 0.80f; // radians either side of upright

// Proportion of the needle's travel at a VU reading.
inline float travel (float vu) { return std::pow (10.0f, vu / 20.0f) / std::pow (10.0f, 3.0f / 20.0f); }

// Needle angle, clockwise from upright, at a proportion of the travel.
inline float angle (float proportion) { return -halfSweep + 2.0f * halfSweep * proportion; }

inline juce::Point<float> polar (float r, float a)
{
    return pivot + juce::Point<float> (r * std::sin (a), -r * std::cos (a));
}
} // namespace Artwork::MeterScale

/*
 * Shared helpers for the engine tests: short aliases for the parameter indices, a factory that
 * prepares an engine with equal input and output counts, a function that sends every parameter, a
 * channel-major buffer that hands out per-channel pointer arrays, and a noise filler that gives
 * the same output for the same seed.
 */
#pragma once

#include "CalvoraDsp.h"
#include "CalvoraParameterIndex.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <memory>
#include <vector>

namespace EngineTest
{
// Short names for the product's parameter indices.
using Parameter = VNT::CalvoraParameter;
constexpr Parameter power = VNT::powerParameter;
constexpr Parameter recLevel = VNT::recLevelParameter;
constexpr Parameter pbkLevel = VNT::pbkLevelParameter;
constexpr Parameter bias = VNT::biasParameter;
constexpr Parameter tapeSpeed = VNT::tapeSpeedParameter;
constexpr Parameter tapeType = VNT::tapeTypeParameter;
constexpr Parameter noise = VNT::noiseParameter;
constexpr Parameter wowFlutter = VNT::wowFlutterParameter;
constexpr Parameter meterLeft = VNT::meterLeftParameter;
constexpr Parameter meterRight = VNT::meterRightParameter;

// What the processor sends after a preparation: every parameter, here at its default unless
// overridden.
inline void sendParameters (VNT::CalvoraDsp& dsp, std::vector<std::pair<Parameter, float>> overrides = {})
{
    // Defaults are copied first and the overrides applied in order, so a repeated index takes its
    // last value.
    float values[VNT::numCalvoraParameters];
    std::copy (std::begin (VNT::calvoraParameterDefaults), std::end (VNT::calvoraParameterDefaults), values);
    for (const auto& [index, value] : overrides)
        values[index] = value;
    // Every index is sent in ascending order, including those left at their defaults.
    for (int i = 0; i < VNT::numCalvoraParameters; ++i)
        dsp.parameterChanged (i, values[i]);
}

inline std::unique_ptr<VNT::CalvoraDsp> preparedEngine (double sampleRate, int channels = 2, int blockSize = 512)
{
    auto dsp = std::make_unique<VNT::CalvoraDsp>();
    dsp->prepareToPlay (sampleRate, blockSize, channels, channels);
    return dsp;
}

// Channel-major sample storage with the pointer arrays the engine takes.
template <typename Sample>
struct Buffer
{
    Buffer (int numChannels, int numFrames)
        : frames (numFrames)
        , data ((size_t) numChannels, std::vector<Sample> ((size_t) numFrames))
    {
        for (auto& row : data)
            pointers.push_back (row.data());
    }

    Sample* const* channels() { return pointers.data(); }
    // Returns the channel pointers moved forward by that many frames, for processing part of the
    // buffer; each call refills the same array, so the pointers from the previous call change.
    Sample* const* at (int offset)
    {
        shifted.clear();
        for (auto& row : data)
            shifted.push_back (row.data() + offset);
        return shifted.data();
    }

    int frames;
    std::vector<std::vector<Sample>> data;
    std::vector<Sample*> pointers, shifted;
};

// Deterministic white noise in [-amplitude, amplitude).
inline void fillNoise (std::vector<double>& v, double amplitude, uint32_t seed)
{
    for (auto& x : v)
    {
        seed = seed * 1664525u + 1013904223u;
        // The seed divided by 2^31 lies in [0, 2), so subtracting 1 gives [-1, 1): seed 0 gives
        // -amplitude and seed 2^31 gives 0.
        x = amplitude * ((double) seed / 2147483648.0 - 1.0);
    }
}
} // namespace EngineTest

#pragma once

#include "TapeLayout.h"
#include "dsp/CircularBuffer.h"
#include "dsp/Simd.h"

namespace VNT::Tape
{
// One chunk's signals as they pass from stage to stage, frame by frame with the channels side by
// side, so that a channel pair loads as one vector.
struct Chunk
{
    static constexpr int frames = Layout::chunkSize;
    static constexpr int channels = Layout::maxChannels;

    alignas (16) double input[frames][channels];
    alignas (16) double dry[frames][channels];
    alignas (16) double record[frames][channels];
    alignas (16) double sub[frames][Layout::maxOversampling][channels];
    alignas (16) double decimated[frames][channels];
    alignas (16) double output[frames][channels];
    alignas (16) double meterInput[frames][channels];
    alignas (16) double meterOutput[frames][channels];
    alignas (16) double noise[frames * channels]; // channel 0 first within each frame
    alignas (16) double hum[frames];
    alignas (16) double wowSine[3][frames * Layout::maxOversampling]; // the phase, then its sine
    alignas (16) double wowFraction[frames][Layout::maxOversampling];
    alignas (16) int wowIndex[frames][Layout::maxOversampling];
    // The smoothed controls of each frame, each value in both lanes. While the glide has come to
    // rest only the first row is filled and every frame reads it.
    alignas (16) DSP::Vec2 controls[frames][Layout::numControls];
};

// A channel pair: channels c0 and c0 + 1 in one vector. An odd channel count pairs its last
// channel with a spare lane whose results are never used.
struct ChannelPair
{
    int c0;
    bool second;      // whether channel c0 + 1 is processed
    double* spareRow; // the delay row of the spare lane; its contents are never used

    // The delay rows of the pair.
    VNT_SIMD_INLINE double* firstRow (const DSP::CircularBuffer& buffer) const noexcept { return buffer.data[c0]; }
    VNT_SIMD_INLINE double* secondRow (const DSP::CircularBuffer& buffer) const noexcept
    {
        return second ? buffer.data[c0 + 1] : spareRow;
    }

    // Both channels of a pair always stand at the same write position.
    VNT_SIMD_INLINE void setPosition (DSP::CircularBuffer& buffer, int w) const noexcept
    {
        buffer.position[c0] = w;
        if (second)
            buffer.position[c0 + 1] = w;
    }
};
} // namespace VNT::Tape

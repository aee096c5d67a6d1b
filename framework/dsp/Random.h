#pragma once

#include <cstdint>

namespace VNT::DSP
{
// One generator for the whole process, shared by every engine without synchronisation: a lost
// update between two instances only perturbs the sequence.
extern uint32_t seed;

constexpr double NORM = 4.656612873077393e-10; // 2^-31
constexpr double SCALE = 0.5477225575051661;   // sqrt (0.3)

// One xorshift step of the generator's state.
constexpr uint32_t xorshift (uint32_t x) noexcept
{
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    return x;
}

// Advances the generator; the result lies in [0, 2).
inline double frand() noexcept
{
    seed = xorshift (seed);
    return (double) seed * NORM;
}

// Ten uniform draws summed: unit variance, mean 10 * SCALE (about 5.477).
inline double nrand() noexcept
{
    double sum = 0.0;
    for (int i = 0; i < 10; ++i)
        sum += frand();
    return sum * SCALE;
}

// Writes `count` values, bit for bit what `count` calls of nrand() would return, and leaves
// the generator where those calls would leave it, at a fraction of the cost.
void nrandBlock (double* out, int count) noexcept;
} // namespace VNT::DSP

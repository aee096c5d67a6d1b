#pragma once

#include <atomic>
#include <cstdint>

namespace VNT::DSP
{
// One generator for the whole process, shared by every engine. Its state is atomic, so engines on
// different threads never tear it, but reads and writes are relaxed and unsynchronised: a lost
// update between two instances only perturbs the sequence.
extern std::atomic<uint32_t> seed;
static_assert (std::atomic<uint32_t>::is_always_lock_free, "the audio thread takes no lock");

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
    const uint32_t x = xorshift (seed.load (std::memory_order_relaxed));
    seed.store (x, std::memory_order_relaxed);
    return (double) x * NORM;
}

// nrand() on a generator state held by the caller.
inline double nrandFrom (uint32_t& state) noexcept
{
    double sum = 0.0;
    for (int i = 0; i < 10; ++i)
    {
        state = xorshift (state);
        sum += (double) state * NORM;
    }
    return sum * SCALE;
}

// Ten uniform draws summed: unit variance, mean 10 * SCALE (about 5.477).
inline double nrand() noexcept
{
    uint32_t state = seed.load (std::memory_order_relaxed);
    const double value = nrandFrom (state);
    seed.store (state, std::memory_order_relaxed);
    return value;
}

// Writes `count` values, bit for bit what `count` calls of nrand() would return, and leaves
// the generator where those calls would leave it, at a fraction of the cost.
void nrandBlock (double* out, int count) noexcept;
} // namespace VNT::DSP

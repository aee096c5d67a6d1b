#include "Random.h"

#include "Simd.h"

#include <chrono>
#include <cstring>

namespace VNT::DSP
{
namespace
{
    uint32_t initialSeed()
    {
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds> (
            std::chrono::steady_clock::now().time_since_epoch());
        return (uint32_t) ms.count() | 1u; // never zero, or xorshift would stay at zero
    }

    // Xorshift is linear over the bits of its state, so a fixed number of steps is one 32 x 32
    // bit matrix, applied here byte by byte from tables. That breaks the generator's serial
    // chain: each nrand() value's ten steps no longer wait for the previous value's.
    template <int steps>
    struct Jump
    {
        uint32_t bytes[4][256]{};

        constexpr Jump()
        {
            uint32_t columns[32]{};
            for (int bit = 0; bit < 32; ++bit)
            {
                uint32_t x = 1u << bit;
                for (int i = 0; i < steps; ++i)
                    x = xorshift (x);
                columns[bit] = x;
            }
            for (int b = 0; b < 4; ++b)
                for (int v = 0; v < 256; ++v)
                    for (int bit = 0; bit < 8; ++bit)
                        if ((v >> bit) & 1)
                            bytes[b][v] ^= columns[8 * b + bit];
        }

        uint32_t operator() (uint32_t x) const noexcept
        {
            return bytes[0][x & 0xffu] ^ bytes[1][(x >> 8) & 0xffu] ^ bytes[2][(x >> 16) & 0xffu] ^ bytes[3][x >> 24];
        }
    };

    constexpr Jump<10> tenSteps;
    constexpr Jump<40> fortySteps;

    using U32x8 = uint32_t __attribute__ ((vector_size (32)));
    using I32x8 = int32_t __attribute__ ((vector_size (32)));
    using F64x8 = double __attribute__ ((vector_size (64)));
} // namespace

std::atomic<uint32_t> seed{ initialSeed() };

namespace
{
    VNT_SIMD_INLINE void fillNrand (double* out, int count) noexcept
    {
        uint32_t x = seed.load (std::memory_order_relaxed);
        int i = 0;

        // Eight values side by side. The sum of ten draws is an integer below 2^36, so summing the
        // integers and scaling once gives exactly the sum of the ten scaled draws; the halves are
        // summed apart so that no 32-bit lane overflows.
        for (; i + 8 <= count; i += 8)
        {
            const uint32_t x1 = tenSteps (x), x2 = tenSteps (x1), x3 = tenSteps (x2);
            const uint32_t x4 = fortySteps (x);
            const uint32_t x5 = tenSteps (x4), x6 = tenSteps (x5), x7 = tenSteps (x6);
            U32x8 state = { x, x1, x2, x3, x4, x5, x6, x7 };
            U32x8 low = {}, high = {};
            for (int step = 0; step < 10; ++step)
            {
                state ^= state << 13;
                state ^= state >> 7;
                state ^= state << 17;
                low += state & 0xffffu;
                high += state >> 16;
            }
            const F64x8 sums = __builtin_convertvector((I32x8) high, F64x8) * 65536.0
                               + __builtin_convertvector((I32x8) low, F64x8);
            const F64x8 values = sums * NORM * SCALE;
            std::memcpy (out + i, &values, sizeof values);
            x = fortySteps (x4);
        }

        for (; i < count; ++i)
            out[i] = nrandFrom (x);
        seed.store (x, std::memory_order_relaxed);
    }

    void fillNrandBaseline (double* out, int count) noexcept
    {
        fillNrand (out, count);
    }

    VNT_WIDE_TARGET void fillNrandWide (double* out, int count) noexcept
    {
        fillNrand (out, count);
    }
} // namespace

void nrandBlock (double* out, int count) noexcept
{
    if (hasWideVectors())
        fillNrandWide (out, count);
    else
        fillNrandBaseline (out, count);
}
} // namespace VNT::DSP

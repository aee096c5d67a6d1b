#include "Random.h"

#include <chrono>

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
    } // namespace

    uint32_t seed = initialSeed();
} // namespace VNT::DSP

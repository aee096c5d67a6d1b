/*
 * Counts the spy's processing calls and notes whether flush-to-zero was on; builds without SSE
 * report it as on.
 */
#include "ProcessorFixture.h"

#if defined(__SSE__) || defined(_M_X64)
#include <xmmintrin.h>
#endif

namespace VNT::Testing
{
void SpyDsp::record()
{
    ++processCalls;
#if defined(__SSE__) || defined(_M_X64)
    flushToZeroSeen = (_mm_getcsr() & 0x8040) == 0x8040; // FTZ and DAZ
#else
    flushToZeroSeen = true;
#endif
}
} // namespace VNT::Testing

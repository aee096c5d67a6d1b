#include "Simd.h"

namespace VNT::DSP
{
bool hasWideVectors() noexcept
{
#if defined(__x86_64__) || defined(__i386__)
    static const bool wide = []
    {
        __builtin_cpu_init(); // may run before the static constructor that would do it
        return __builtin_cpu_supports ("avx2") != 0;
    }();
    return wide;
#else
    return false;
#endif
}
} // namespace VNT::DSP

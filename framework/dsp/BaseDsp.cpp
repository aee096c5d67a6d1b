/*
 * Supplies BaseDsp's default host meter reading, for engines that do not override it.
 */
#include "BaseDsp.h"

namespace VNT
{
double BaseDsp::getHostMeterValue (int)
{
    // Every index reads zero, and the index is never checked against any range.
    return 0.0;
}
} // namespace VNT

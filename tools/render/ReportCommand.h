#pragma once

#include "RenderOptions.h"

namespace Render
{
// --report and --report-csv: measures the machine as the options set it (or every factory preset)
// and writes the picture and the numbers. Throws UsageError and std::runtime_error.
int writeReport (const Options& options);
} // namespace Render

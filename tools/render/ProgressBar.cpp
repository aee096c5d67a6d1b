#include "ProgressBar.h"

#include <cstdio>
#include <unistd.h>

namespace Render
{
ProgressBar::ProgressBar (bool wanted)
    : enabled (wanted && isatty (STDERR_FILENO) != 0)
{
}

void ProgressBar::update (double fraction)
{
    if (!enabled)
        return;

    const int percent = (int) (fraction * 100.0);
    if (percent == lastPercent)
        return;
    lastPercent = percent;

    constexpr int width = 40;
    const int filled = percent * width / 100;
    char bar[width + 1];
    for (int i = 0; i < width; ++i)
        bar[i] = i < filled ? '#' : '.';
    bar[width] = 0;
    std::fprintf (stderr, "\r[%s] %3d%%", bar, percent);
    std::fflush (stderr);
}

void ProgressBar::finish()
{
    if (enabled && lastPercent >= 0)
        std::fprintf (stderr, "\n");
    lastPercent = -1;
}
} // namespace Render

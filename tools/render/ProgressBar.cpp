/*
 * Draws a 40-character progress bar on stderr and redraws it in place with a carriage return, only
 * when enabled and stderr is a terminal. lastPercent of -1 means no bar is on screen; finish ends
 * the line and resets it, and printLine clears the bar, prints text, then redraws.
 */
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

    // Truncates and redraws only when the whole percent changes; 0.257 gives 25.
    const int percent = (int) (fraction * 100.0);
    if (percent == lastPercent)
        return;
    lastPercent = percent;
    draw();
}

void ProgressBar::draw()
{
    constexpr int width = 40;
    // At 25 percent, 25 × 40 / 100 = 10 cells are filled.
    const int filled = lastPercent * width / 100;
    char bar[width + 1];
    for (int i = 0; i < width; ++i)
        bar[i] = i < filled ? '#' : '.';
    bar[width] = 0;
    std::fprintf (stderr, "\r[%s] %3d%%", bar, lastPercent);
    std::fflush (stderr);
}

void ProgressBar::finish()
{
    if (enabled && lastPercent >= 0)
        std::fprintf (stderr, "\n");
    // The reset lets a later update draw a fresh bar.
    lastPercent = -1;
}

void ProgressBar::printLine (const std::string& line)
{
    const bool barShown = enabled && lastPercent >= 0;
    if (barShown)
        std::fputs ("\r\033[K", stderr); // back to the line's start, and clear it
    std::fprintf (stderr, "%s\n", line.c_str());
    if (barShown)
        draw();
    std::fflush (stderr);
}
} // namespace Render

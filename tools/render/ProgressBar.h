#pragma once

#include <string>

namespace Render
{
// A one-line progress bar on standard error, shown only when that is a terminal.
class ProgressBar
{
public:
    explicit ProgressBar (bool wanted);
    void update (double fraction);
    void finish();

    // Prints a line of text on standard error above the bar, which is drawn again below it, so
    // messages and the bar never share a line.
    void printLine (const std::string& line);

private:
    void draw();

    bool enabled = false;
    int lastPercent = -1;
};
} // namespace Render

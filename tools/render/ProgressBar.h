#pragma once

namespace Render
{
// A one-line progress bar on standard error, shown only when that is a terminal.
class ProgressBar
{
public:
    explicit ProgressBar (bool wanted);
    void update (double fraction);
    void finish();

private:
    bool enabled = false;
    int lastPercent = -1;
};
} // namespace Render

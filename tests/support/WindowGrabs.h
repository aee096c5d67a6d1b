#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

// Xlib's display, without Xlib's macros (they clash with JUCE's names in headers included later).
using Display = struct _XDisplay;

namespace VNT::Testing
{
// What the X server shows in an area of the screen: its pixels, a fingerprint of them, and
// whether nothing has been drawn there yet (all black, the host window's empty background).
struct ScreenGrab
{
    double milliseconds = 0.0; // since the grabs began
    juce::uint64 fingerprint = 0;
    bool blank = true;
    juce::Image picture; // kept only where it differs from the grab before
};

ScreenGrab grabScreen (Display* display, juce::Rectangle<int> area);

// Grabs the area again and again while the host's message loop runs for `milliseconds`, starting
// the clock at `startMilliseconds` (a juce::Time::getMillisecondCounterHiRes() reading).
std::vector<ScreenGrab> grabWhileRunning (Display* display, juce::Rectangle<int> area, double startMilliseconds, double milliseconds);

// Of the grabs, the first that shows anything, and the first after which every grab shows what
// `settled` shows; negative when there is none. A grab is incomplete when something it shows
// (a pixel that is not the empty window's black) is not what the settled picture shows there: a
// host window still growing to the panel's size is not, a panel with a part missing is.
struct OpeningTimes
{
    double firstPaint = -1.0;
    double complete = -1.0;
    int incompleteFrames = 0;
};

OpeningTimes openingTimes (const std::vector<ScreenGrab>& grabs, const ScreenGrab& settled);
} // namespace VNT::Testing

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace VNT
{
// Whether the host's window shows all of the plug-in's window that holds `component`: on X11,
// whether the host's window that ours is embedded in is at least as large as ours. Nothing when
// the plug-in's window is a top-level window (a standalone application, whose window follows the
// panel) or the platform cannot tell; then the host is taken to follow every size change.
std::optional<bool> hostWindowHoldsPanel (juce::Component& component);
} // namespace VNT

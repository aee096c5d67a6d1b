#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace VNT
{
// Looks up an embedded resource by name; null when the set has no such resource.
using ResourceLookup = const char* (*) (const char* resourceName, int& dataSizeInBytes);

// The decoded pictures of the process. Every picture is decoded once and then shared by every
// editor, for as long as the plug-in stays in use, so reopening a panel decodes nothing. Pictures
// that the first view of a panel does not need can be decoded on a background thread.
// Message thread, except where a function says otherwise.
namespace Pictures
{
    // The product's resource set; the framework's own set is always searched after it.
    void setProductResources (ResourceLookup lookup);

    // The decoded picture, decoded here and now if nobody has asked for it yet (waiting for a
    // background decode that has started). An unknown or undecodable name gives an empty image.
    juce::Image get (const juce::String& resourceName);

    // Starts decoding on a background thread; returns at once.
    void prefetch (const juce::String& resourceName);

    // The picture if it has been decoded, otherwise an invalid image (never waits).
    juce::Image getIfReady (const juce::String& resourceName);
} // namespace Pictures
} // namespace VNT

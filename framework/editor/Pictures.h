#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace VNT
{
// Looks up an embedded resource by name; null when the set has no such resource.
using ResourceLookup = const char* (*) (const char* resourceName, int& dataSizeInBytes);

// A set of embedded resources: its lookup and the names it holds (a BinaryData namespace's
// getNamedResource, namedResourceList and namedResourceListSize).
struct ResourceSet
{
    ResourceLookup lookup = nullptr;
    const char* const* names = nullptr;
    int numNames = 0;
};

// The decoded pictures of the process. A picture asked for with `get` is decoded once and shared by
// every editor for as long as any editor is open; when the last one closes, the pictures and every
// copy prepared from them are released. Message thread, except where a function says otherwise.
namespace Pictures
{
    // The product's resource set; the framework's own set is always searched after it.
    void setProductResources (ResourceSet resources);

    // The decoded picture, decoded here and now if nobody has asked for it yet (waiting for a
    // background decode that has started). An unknown or undecodable name gives an empty image.
    juce::Image get (const juce::String& resourceName);

    // Starts decoding on a background thread; returns at once.
    void prefetch (const juce::String& resourceName);

    // Decodes the picture without keeping it: for pictures that are only drawn from prepared
    // copies (the frames of large film strips). Any thread.
    juce::Image decode (const juce::String& resourceName);

    // Whether the resource sets hold the name, and the size of the picture it holds (read from
    // its header, nothing decoded; empty for an unknown name or a picture that is not PNG).
    bool exists (const juce::String& resourceName);
    juce::Rectangle<int> getSize (const juce::String& resourceName);

    // Held by every open editor. The last one to go releases the decoded pictures and the prepared
    // copies, and hands the freed memory back to the system, with the pages of the embedded
    // resources that reading them brought into the process.
    class User
    {
    public:
        User();
        ~User();

        JUCE_DECLARE_NON_COPYABLE (User)
    };
} // namespace Pictures
} // namespace VNT

#include "HostWindow.h"

#if JUCE_LINUX || JUCE_BSD
#include <X11/Xlib.h>
#endif

namespace VNT
{
#if JUCE_LINUX || JUCE_BSD
std::optional<bool> hostWindowHoldsPanel (juce::Component& component)
{
    auto* peer = component.getPeer();
    if (peer == nullptr)
        return std::nullopt;

    // A connection of our own, only for the question: JUCE keeps its display to itself, and a
    // window's size is the same whichever connection asks.
    std::unique_ptr<Display, int (*) (Display*)> connection (XOpenDisplay (nullptr), XCloseDisplay);
    if (connection == nullptr)
        return std::nullopt;

    // Our window must lie whole inside every window it is embedded in, up to the host's top-level
    // window: a host may grow the area it embeds us in but not its own window around it.
    const auto window = (::Window) (juce::pointer_sized_uint) peer->getNativeHandle();
    XWindowAttributes ours{};
    if (XGetWindowAttributes (connection.get(), window, &ours) == 0)
        return std::nullopt;

    bool embedded = false;
    for (auto current = window;;)
    {
        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned int numChildren = 0;
        if (XQueryTree (connection.get(), current, &root, &parent, &children, &numChildren) == 0)
            return std::nullopt;
        if (children != nullptr)
            XFree (children);
        if (parent == 0 || parent == root)
            break;

        XWindowAttributes host{};
        int x = 0, y = 0;
        ::Window child = 0;
        if (XGetWindowAttributes (connection.get(), parent, &host) == 0
            || XTranslateCoordinates (connection.get(), window, parent, 0, 0, &x, &y, &child) == 0)
            return std::nullopt;
        if (x < 0 || y < 0 || x + ours.width > host.width || y + ours.height > host.height)
            return false;
        embedded = true;
        current = parent;
    }
    return embedded ? std::optional<bool> (true) : std::nullopt;
}
#else
std::optional<bool> hostWindowHoldsPanel (juce::Component&)
{
    return std::nullopt;
}
#endif
} // namespace VNT

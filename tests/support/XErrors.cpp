#include <X11/Xlib.h>

namespace
{
// Under Xvfb, with no window manager, harmless errors about windows (a property set on a window
// that is already gone) reach Xlib, whose default handler ends the program. JUCE installs its own
// handler only in applications of its own, so this program installs one before main runs and
// before JUCE opens the display.
int ignoreXError (Display*, XErrorEvent*)
{
    return 0;
}

[[maybe_unused]] const bool xErrorsIgnored = []
{
    XInitThreads();
    XSetErrorHandler (ignoreXError);
    return true;
}();
} // namespace

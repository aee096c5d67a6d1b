#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <X11/Xlib.h>

namespace
{
// With no window manager under Xvfb, harmless errors (a property on a window that is already gone)
// reach Xlib, whose default handler would end the program.
int ignoreXError (Display*, XErrorEvent*)
{
    return 0;
}
} // namespace

// Hosting plug-ins needs JUCE's message manager on this (the main) thread.
int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    XInitThreads();
    XSetErrorHandler (ignoreXError);
    const juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}

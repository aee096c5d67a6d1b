#include "ScratchHome.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

// Hosting plug-ins needs JUCE's message manager on this (the main) thread. The hosted plug-ins
// keep their settings in the program's scratch home, whatever runs the tests.
int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    const VNT::Testing::ScratchHome home;
    const juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}

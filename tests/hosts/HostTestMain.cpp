#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

// Hosting plug-ins needs JUCE's message manager on this (the main) thread.
int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    const juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}

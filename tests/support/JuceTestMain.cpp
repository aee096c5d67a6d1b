#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

// Parameter trees and editors need JUCE's message manager, so the JUCE tests share this main.
int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    const juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}

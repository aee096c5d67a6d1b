#include "ScratchHome.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

namespace
{
// A JUCE assertion (compiled in where JUCE_LOG_ASSERTIONS is on, as in the sanitizer trees) fails
// the test that hit it instead of going by as a log line.
class AssertionsFailTests : public juce::Logger
{
public:
    void logMessage (const juce::String& message) override
    {
        if (message.startsWith ("JUCE Assertion failure"))
            ADD_FAILURE() << message;
    }
};
} // namespace

// Parameter trees and editors need JUCE's message manager, so the JUCE tests share this main. The
// whole program runs with a scratch home, whatever runs it.
int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    const VNT::Testing::ScratchHome home;
    const juce::ScopedJuceInitialiser_GUI juce;
    AssertionsFailTests assertions;
    juce::Logger::setCurrentLogger (&assertions);
    const int result = RUN_ALL_TESTS();
    juce::Logger::setCurrentLogger (nullptr);
    return result;
}

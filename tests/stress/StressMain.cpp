#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

// The framework's VST3 hosting needs a message manager, and the test's own
// thread is the host's message thread.
int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}

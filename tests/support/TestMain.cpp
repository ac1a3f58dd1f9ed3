#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

// The framework's parameter tree and image cache expect an initialised
// message system, as in a host.
int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#if JUCE_LINUX
 #include "X11Display.h"
#endif

// For suites that open real windows: on Linux a virtual display is started
// when the environment has none, or one too small for the tests' captures,
// before the framework connects to one; under Wine the caller gives Wine its
// display.
int main (int argc, char** argv)
{
#if JUCE_LINUX
    x11::HeadlessDisplay display (true);
    if (display.status().failed())
    {
        std::cerr << display.status().getErrorMessage() << std::endl;
        return 1;
    }
    x11::installQuietErrorHandler();
#endif

    juce::ScopedJuceInitialiser_GUI juce;
    testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}

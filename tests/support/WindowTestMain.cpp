#include "X11Display.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

// For suites that open real windows: a virtual display is started when the
// environment has none, before the framework connects to one.
int main (int argc, char** argv)
{
    x11::HeadlessDisplay display;
    if (display.status().failed())
    {
        std::cerr << display.status().getErrorMessage() << std::endl;
        return 1;
    }
    x11::installQuietErrorHandler();

    juce::ScopedJuceInitialiser_GUI juce;
    testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}

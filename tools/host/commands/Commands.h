#pragma once

#include "CommandLine.h"

#include <juce_audio_processors/juce_audio_processors.h>

// One function per subcommand; each prints its results on stdout and returns
// a failure with a one-line message for the user.
juce::Result runInfo (const CommandLine&);
juce::Result runPrograms (const CommandLine&);
juce::Result runRender (const CommandLine&);
juce::Result runState (const CommandLine&);
juce::Result runSnapshot (const CommandLine&);
juce::Result runShow (const CommandLine&);
juce::Result runMeasure (const CommandLine&);

// The program list as the host sees it, shared by info and programs.
void printPrograms (juce::AudioPluginInstance& instance);

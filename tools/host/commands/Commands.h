#pragma once

#include "CommandLine.h"

// One function per subcommand; each prints its results on stdout and returns
// a failure with a one-line message for the user.
juce::Result runInfo (const CommandLine&);
juce::Result runPrograms (const CommandLine&);
juce::Result runRender (const CommandLine&);
juce::Result runState (const CommandLine&);

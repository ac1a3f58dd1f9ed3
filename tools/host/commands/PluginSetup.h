#pragma once

#include "CommandLine.h"

#include <juce_audio_processors/juce_audio_processors.h>

// Brings a prepared hosted instance to the settings the command line asks
// for: a factory program (--program N) or a user preset file (--preset FILE),
// then single parameters (--set ID=VALUE).
juce::Result applySetupOptions (const CommandLine& commandLine, juce::AudioPluginInstance& instance);

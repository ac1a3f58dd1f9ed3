/*
 * Lists a plug-in's programs by number and name, through a function that the info report also
 * calls.
 */
#include "Commands.h"
#include "HostedPlugin.h"

#include <iostream>

void printPrograms (juce::AudioPluginInstance& instance)
{
    // The printed index is zero-based, the same number that --program takes; a plug-in without
    // programs prints nothing.
    for (int index = 0; index < instance.getNumPrograms(); ++index)
        std::cout << "program:   " << index << " \"" << instance.getProgramName (index) << "\"\n";
}

juce::Result runPrograms (const CommandLine& commandLine)
{
    if (auto usage = commandLine.expect (1, {}, "quillarex-host programs BUNDLE"); usage.failed())
        return usage;

    HostedPlugin plugin;

    if (auto loaded = loadBundle (fileArgument (commandLine.positional[0]), plugin); loaded.failed())
        return loaded;

    printPrograms (*plugin.instance);
    return juce::Result::ok();
}

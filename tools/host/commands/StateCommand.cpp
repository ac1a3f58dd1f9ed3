/*
 * Saves a plug-in's session state to a file, or loads one and prints the parameter values it
 * produces. runState settles which of the two is wanted before loading the bundle, then passes the
 * instance to save or load. Both use the state in the form the host stores, so a file written by
 * one can be read by the other.
 */
#include "Commands.h"
#include "HostedPlugin.h"
#include "PluginParameters.h"
#include "PluginSetup.h"

#include <iostream>

namespace
{
const char* const usage = "quillarex-host state BUNDLE --save FILE [--program N | --preset FILE] [--set ID=VALUE ...]"
                          " | state BUNDLE --load FILE";

// A session is saved from a prepared instance, as a DAW saves it during playback.
constexpr double sessionSampleRate = 48000.0;
constexpr int sessionBlockSize = 512;

juce::Result save (juce::AudioPluginInstance& instance, const CommandLine& commandLine, const juce::File& file)
{
    prepareForPlayback (instance, sessionSampleRate, sessionBlockSize);

    // Setup comes before the state is read, so the saved session contains the program, preset and
    // single values asked for.
    if (auto applied = applySetupOptions (commandLine, instance); applied.failed())
        return applied;

    juce::MemoryBlock state;
    instance.getStateInformation (state);

    if (! file.replaceWithData (state.getData(), state.getSize()))
        return juce::Result::fail ("cannot write " + file.getFullPathName());

    std::cout << "saved " << state.getSize() << " bytes to " << file.getFullPathName() << "\n";
    return juce::Result::ok();
}

juce::Result load (juce::AudioPluginInstance& instance, const CommandLine& commandLine, const juce::File& file)
{
    // The shared argument check admits these options for both directions, so loading has to refuse
    // them itself rather than ignore them.
    if (commandLine.option ("--program") || commandLine.option ("--preset") || ! commandLine.repeatedOption ("--set").isEmpty())
        return juce::Result::fail ("--program, --preset and --set apply only with --save; usage: " + juce::String (usage));

    juce::MemoryBlock state;

    if (! file.existsAsFile() || ! file.loadFileAsData (state))
        return juce::Result::fail ("no such file: " + file.getFullPathName());

    // setStateInformation returns nothing, so a file of the wrong kind has to be caught before it
    // is handed over.
    if (! isHostedState (state))
        return juce::Result::fail ("not a saved plug-in state: " + file.getFullPathName());

    instance.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    // The values are read back from the instance, which shows what the plug-in made of the state
    // rather than what the file holds.
    printParameterValues (instance);
    return juce::Result::ok();
}
} // namespace

juce::Result runState (const CommandLine& commandLine)
{
    if (auto checked = commandLine.expect (1, { "--save", "--load", "--program", "--preset", "--set" }, usage); checked.failed())
        return checked;

    const auto saveTo = commandLine.option ("--save");
    const auto loadFrom = commandLine.option ("--load");

    // Equality catches both wrong cases at once: neither option given, or both.
    if (saveTo.has_value() == loadFrom.has_value())
        return juce::Result::fail ("state needs exactly one of --save and --load; usage: " + juce::String (usage));

    HostedPlugin plugin;

    if (auto loaded = loadBundle (fileArgument (commandLine.positional[0]), plugin); loaded.failed())
        return loaded;

    return saveTo.has_value() ? save (*plugin.instance, commandLine, fileArgument (*saveTo))
                              : load (*plugin.instance, commandLine, fileArgument (*loadFrom));
}

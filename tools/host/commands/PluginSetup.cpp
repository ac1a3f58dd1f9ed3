/*
 * Applies the command line's program, preset and single-value options to a hosted instance.
 * applySetupOptions rejects conflicting choices, hands the work to applyProgram or applyPreset,
 * and sets individual parameters last so that they override what a program or preset brought in.
 * The first failure stops the sequence, and changes already made stay in the instance.
 */
#include "PluginSetup.h"

#include "HostedPlugin.h"
#include "PluginParameters.h"

#include "HardwareEditor.h"
#include "Processor.h"

namespace
{
juce::Result applyProgram (const juce::String& text, juce::AudioPluginInstance& instance)
{
    const auto program = parseInteger (text);
    // Programs count from 0, so a plug-in with 12 accepts 0 to 11. With none, last is -1 and every
    // number is refused.
    const auto last = instance.getNumPrograms() - 1;

    if (! program.has_value() || *program < 0 || *program > last)
        return juce::Result::fail ("no program \"" + text + "\" (programs are 0 to " + juce::String (last) + ")");

    instance.setCurrentProgram (*program);
    // The change is settled before returning, so later --set values are applied on top of it.
    settleParameterChanges (instance);
    return juce::Result::ok();
}

// The plug-in's own preset library validates and reads the file into a scratch
// processor; its session state then reaches the hosted instance the way a DAW
// restores a session.
juce::Result applyPreset (const juce::String& path, juce::AudioPluginInstance& instance)
{
    const auto file = fileArgument (path);
    VoiceProcessor scratch;
    VoicePresetLibrary library (scratch, file.getParentDirectory());

    if (auto loaded = library.load (file); loaded.failed())
        return juce::Result::fail (loaded.getErrorMessage() + ": " + file.getFullPathName());

    juce::MemoryBlock pluginState;
    scratch.getStateInformation (pluginState);
    // The scratch processor produces the plug-in's own state, while the hosted instance takes the
    // form a host stores, so the data is converted in between.
    const auto hostedState = hostedStateFromPluginState (pluginState);
    instance.setStateInformation (hostedState.getData(), static_cast<int> (hostedState.getSize()));
    settleParameterChanges (instance);
    return juce::Result::ok();
}
} // namespace

juce::Result applySetupOptions (const CommandLine& commandLine, juce::AudioPluginInstance& instance)
{
    const auto program = commandLine.option ("--program");
    const auto preset = commandLine.option ("--preset");

    // Either one replaces every parameter value, so together one would be lost.
    if (program.has_value() && preset.has_value())
        return juce::Result::fail ("--program and --preset cannot be combined");

    if (program.has_value())
        if (auto applied = applyProgram (*program, instance); applied.failed())
            return applied;

    if (preset.has_value())
        if (auto applied = applyPreset (*preset, instance); applied.failed())
            return applied;

    PluginParameters parameters (instance);

    for (const auto& assignment : commandLine.repeatedOption ("--set"))
        if (auto assigned = parameters.assign (assignment); assigned.failed())
            return assigned;

    return juce::Result::ok();
}

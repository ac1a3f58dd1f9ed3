#include "PluginSetup.h"

#include "HostedPlugin.h"
#include "PluginParameters.h"

namespace
{
juce::Result applyProgram (const juce::String& text, juce::AudioPluginInstance& instance)
{
    const auto program = parseInteger (text);
    const auto last = instance.getNumPrograms() - 1;

    if (! program.has_value() || *program < 0 || *program > last)
        return juce::Result::fail ("no program \"" + text + "\" (programs are 0 to " + juce::String (last) + ")");

    instance.setCurrentProgram (*program);
    settleParameterChanges (instance);
    return juce::Result::ok();
}
} // namespace

juce::Result applySetupOptions (const CommandLine& commandLine, juce::AudioPluginInstance& instance)
{
    if (const auto program = commandLine.option ("--program"))
        if (auto applied = applyProgram (*program, instance); applied.failed())
            return applied;

    PluginParameters parameters (instance);

    for (const auto& assignment : commandLine.repeatedOption ("--set"))
        if (auto assigned = parameters.assign (assignment); assigned.failed())
            return assigned;

    return juce::Result::ok();
}

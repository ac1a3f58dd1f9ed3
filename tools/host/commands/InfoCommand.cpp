/*
 * Prints a plain-text report on one plug-in: identity, accepted channel layouts, latency at
 * several sample rates, parameters and programs. runInfo loads the bundle once and passes the same
 * instance through the print functions in a fixed order, with the layout queries ahead of the step
 * that prepares it.
 */
#include "Commands.h"
#include "HostedPlugin.h"
#include "PluginParameters.h"

#include <iostream>

namespace
{
constexpr int latencyBlockSize = 512;

juce::String yesNo (bool value) { return value ? "yes" : "no"; }

void printIdentity (const HostedPlugin& plugin)
{
    const auto& description = plugin.description;
    auto& instance = *plugin.instance;

    std::cout << "name:      " << description.name << "\n"
              << "vendor:    " << description.manufacturerName << "\n"
              << "version:   " << description.version << "\n"
              << "category:  " << description.category << "\n"
              << "midi:      in " << yesNo (instance.acceptsMidi()) << ", out " << yesNo (instance.producesMidi()) << "\n"
              << "tail:      " << instance.getTailLengthSeconds() << " s\n";
}

// Asked before the instance is prepared: an active VST3 processor cannot be
// queried for layouts.
void printLayouts (juce::AudioPluginInstance& instance)
{
    struct Layout { const char* name; juce::AudioChannelSet in, out; };
    const Layout layouts[] {
        { "mono",         juce::AudioChannelSet::mono(),   juce::AudioChannelSet::mono() },
        { "stereo",       juce::AudioChannelSet::stereo(), juce::AudioChannelSet::stereo() },
        { "mono->stereo", juce::AudioChannelSet::mono(),   juce::AudioChannelSet::stereo() },
        { "stereo->mono", juce::AudioChannelSet::stereo(), juce::AudioChannelSet::mono() },
    };

    for (const auto& layout : layouts)
    {
        // Each test starts from a fresh copy of the current layout and changes only the first
        // input and output bus, so other buses keep their sets. The check only asks; it does not
        // switch the instance to the candidate.
        auto candidate = instance.getBusesLayout();
        candidate.getChannelSet (true, 0) = layout.in;
        candidate.getChannelSet (false, 0) = layout.out;
        std::cout << "layout:    " << layout.name << " "
                  << (instance.checkBusesLayoutSupported (candidate) ? "accepted" : "rejected") << "\n";
    }
}

void printLatencies (juce::AudioPluginInstance& instance)
{
    for (const auto rate : { 44100.0, 48000.0, 96000.0 })
    {
        // Latency is read after preparing at each rate, because a plug-in may report a different
        // figure for each. Releasing it afterwards lets the next round prepare from an inactive
        // state.
        prepareForPlayback (instance, rate, latencyBlockSize);
        std::cout << "latency:   " << juce::roundToInt (rate) << " Hz " << instance.getLatencySamples() << " samples\n";
        instance.releaseResources();
    }
}

void printParameters (juce::AudioPluginInstance& instance)
{
    PluginParameters parameters (instance);
    // Numbers start at 1 and cover only the plug-in's own parameters; those the host adds are
    // listed separately without a number.
    int number = 0;

    for (const auto& parameter : parameters.all())
    {
        const auto* hosted = parameter.hosted;
        // Names and value texts are limited to 64 characters. The default is formatted by the
        // parameter itself, so it appears as the plug-in displays it rather than as a normalised
        // number.
        std::cout << "parameter: " << ++number << " " << parameter.id
                  << " \"" << hosted->getName (64) << "\""
                  << " label \"" << hosted->getLabel() << "\""
                  << " default \"" << hosted->getText (hosted->getDefaultValue(), 64) << "\"\n";
    }

    for (const auto* hosted : parameters.hostAdded())
        std::cout << "host-added parameter: \"" << hosted->getName (64) << "\"\n";
}
} // namespace

juce::Result runInfo (const CommandLine& commandLine)
{
    if (auto usage = commandLine.expect (1, {}, "quillarex-host info BUNDLE"); usage.failed())
        return usage;

    HostedPlugin plugin;

    if (auto loaded = loadBundle (fileArgument (commandLine.positional[0]), plugin); loaded.failed())
        return loaded;

    printIdentity (plugin);
    printLayouts (*plugin.instance);
    // This must stay after printLayouts, since it prepares the instance.
    printLatencies (*plugin.instance);
    printParameters (*plugin.instance);
    printPrograms (*plugin.instance);
    return juce::Result::ok();
}

/*
 * Measures a loaded plug-in and writes the results as CSV tables into a folder. runMeasure picks
 * the curve sets first, so an unknown name fails before any plug-in is loaded, then builds one rig
 * on the instance and runs the chosen sets through it in turn.
 */
#include "Commands.h"
#include "HostedPlugin.h"
#include "measure/Curves.h"

#include <iostream>
#include <stdexcept>

namespace
{
const char* const usage = "quillarex-host measure BUNDLE OUTDIR [--only NAME]";

juce::String curveNames()
{
    juce::StringArray names;

    for (const auto& curves : measure::allCurves())
        names.add (curves.name);

    return names.joinIntoString (", ");
}
} // namespace

juce::Result runMeasure (const CommandLine& commandLine)
{
    if (auto checked = commandLine.expect (2, { "--only" }, usage); checked.failed())
        return checked;

    const auto only = commandLine.option ("--only");
    std::vector<const measure::Curves*> selected;

    // Without --only every set is selected; with it, only sets whose name is exactly equal.
    for (const auto& curves : measure::allCurves())
        if (! only.has_value() || *only == curves.name)
            selected.push_back (&curves);

    if (selected.empty())
        return juce::Result::fail ("no measurement \"" + *only + "\" (measurements: " + curveNames() + ")");

    HostedPlugin plugin;

    if (auto loaded = loadBundle (fileArgument (commandLine.positional[0]), plugin); loaded.failed())
        return loaded;

    const auto folder = fileArgument (commandLine.positional[1]);

    if (! folder.createDirectory())
        return juce::Result::fail ("could not create " + folder.getFullPathName());

    // Exceptions thrown while measuring become an ordinary failure, so the caller has one kind of
    // error to handle.
    try
    {
        measure::Rig rig (*plugin.instance);
        std::cout << "latency: " << rig.reportedLatency() << " samples at 48000 Hz\n";

        for (const auto* curves : selected)
        {
            // The time shown for a set covers both measuring and writing its tables.
            const auto began = juce::Time::getMillisecondCounterHiRes();

            for (const auto& table : curves->measure (rig))
            {
                // The first write that fails ends the command; tables written before it stay in
                // the folder.
                if (auto written = table.write (folder); written.failed())
                    return written;

                std::cout << "wrote:   " << folder.getChildFile (table.name + ".csv").getFullPathName() << "\n";
            }

            std::cout << curves->name << ": " << curves->summary << " ("
                      << juce::String ((juce::Time::getMillisecondCounterHiRes() - began) / 1000.0, 1) << " s)\n";
        }
    }
    catch (const std::exception& error)
    {
        return juce::Result::fail (error.what());
    }

    plugin.instance->releaseResources();
    return juce::Result::ok();
}

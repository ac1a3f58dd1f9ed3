#include "CommandLine.h"
#include "commands/Commands.h"
#include "X11Display.h"

#include <juce_events/juce_events.h>

#include <iostream>

namespace
{
const char* const usageText =
    "quillarex-host: a headless VST3 host for Quillarex\n"
    "  quillarex-host info BUNDLE\n"
    "  quillarex-host programs BUNDLE\n"
    "  quillarex-host render BUNDLE IN.wav OUT.wav [--program N | --preset FILE] [--set ID=VALUE ...] [--block N]\n"
    "  quillarex-host state BUNDLE --save FILE [--program N | --preset FILE] [--set ID=VALUE ...]\n"
    "  quillarex-host state BUNDLE --load FILE\n"
    "  quillarex-host snapshot BUNDLE OUT.png [--width W] [--input IN.wav] [--program N | --preset FILE] [--set ID=VALUE ...]\n"
    "  quillarex-host show BUNDLE [--seconds S] [--width W] [--input IN.wav] [--program N | --preset FILE] [--set ID=VALUE ...]\n"
    "See docs/host.md.\n";

juce::Result runCommand (const CommandLine& commandLine)
{
    if (commandLine.command == "info")     return runInfo (commandLine);
    if (commandLine.command == "programs") return runPrograms (commandLine);
    if (commandLine.command == "render")   return runRender (commandLine);
    if (commandLine.command == "state")    return runState (commandLine);
    if (commandLine.command == "snapshot") return runSnapshot (commandLine);
    if (commandLine.command == "show")     return runShow (commandLine);

    if (commandLine.command == "help" || commandLine.command == "--help")
    {
        std::cout << usageText;
        return juce::Result::ok();
    }

    return juce::Result::fail ("unknown command \"" + commandLine.command + "\" (try: quillarex-host help)");
}
} // namespace

int main (int argc, char* argv[])
{
    // Only the editor commands open a window; they get a display of their own
    // when there is none, before the framework connects to one.
    const bool needsDisplay = argc > 1 && (juce::String (argv[1]) == "snapshot" || juce::String (argv[1]) == "show");
    std::unique_ptr<x11::HeadlessDisplay> headlessDisplay;
    if (needsDisplay)
    {
        headlessDisplay = std::make_unique<x11::HeadlessDisplay>();
        if (headlessDisplay->status().failed())
        {
            std::cerr << "quillarex-host: " << headlessDisplay->status().getErrorMessage() << std::endl;
            return 1;
        }
        x11::installQuietErrorHandler();
    }

    // The framework's hosting needs a message manager on this thread.
    juce::ScopedJuceInitialiser_GUI juceSystem;

    juce::StringArray arguments;

    for (int i = 1; i < argc; ++i)
        arguments.add (juce::String::fromUTF8 (argv[i]));

    CommandLine commandLine;
    auto result = CommandLine::parse (arguments, commandLine);

    if (result.wasOk())
        result = runCommand (commandLine);

    if (result.failed())
    {
        std::cerr << "quillarex-host: " << result.getErrorMessage() << std::endl;
        return 1;
    }

    return 0;
}

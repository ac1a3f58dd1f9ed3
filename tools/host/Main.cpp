/*
 * Turns the process arguments into one command run and its outcome into the exit status. Setup
 * comes first, a display where one is needed and then the framework, after which the arguments are
 * parsed and the command name picks the function to run. Failures from parsing and from the
 * commands travel back as a juce::Result and are printed in one place, with status 1; only a
 * failed display ends the program earlier.
 */
#include "CommandLine.h"
#include "Processor.h"
#include "commands/Commands.h"

#include <juce_events/juce_events.h>

#if ! JUCE_WINDOWS
 #include "X11Display.h"
#endif

#include <iostream>

namespace
{
// The factory programs' indices, from the plug-in's own list.
juce::String programRange()
{
    // Builds a whole processor just to count its programs, so the help text follows the real list.
    // Indices start at zero: with 8 programs this gives "0 to 7".
    VoiceProcessor programs;
    return "0 to " + juce::String (programs.getNumPrograms() - 1);
}

// The text is one run of adjacent literals, split only where the program range is spliced in at
// run time. QUILLAREX_VERSION must therefore be a string literal itself. The commands and options
// named here are plain text, so a change to the dispatch below or to the parser's option list has
// to be repeated by hand.
juce::String usageText()
{
    return
    "quillarex-host " QUILLAREX_VERSION ": a headless VST3 host for Quillarex\n"
    "\n"
    "Usage:\n"
    "  quillarex-host info BUNDLE\n"
    "  quillarex-host programs BUNDLE\n"
    "  quillarex-host render BUNDLE IN.wav OUT.wav [--program N | --preset FILE] [--set ID=VALUE ...] [--block N]\n"
    "  quillarex-host state BUNDLE --save FILE [--program N | --preset FILE] [--set ID=VALUE ...]\n"
    "  quillarex-host state BUNDLE --load FILE\n"
    "  quillarex-host snapshot BUNDLE OUT.png [--width W] [--scale F] [--input IN.wav] [--program N | --preset FILE] [--set ID=VALUE ...]\n"
    "  quillarex-host show BUNDLE [--seconds S] [--width W] [--scale F] [--input IN.wav] [--program N | --preset FILE] [--set ID=VALUE ...]\n"
    "  quillarex-host show BUNDLE --where ID [--width W] [--scale F]\n"
    "  quillarex-host measure BUNDLE OUTDIR [--only NAME]\n"
    "  quillarex-host help | --help\n"
    "  quillarex-host version | --version\n"
    "\n"
    "BUNDLE is a Quillarex.vst3 folder, for example /usr/lib/vst3/Quillarex.vst3\n"
    "or ~/.vst3/Quillarex.vst3.\n"
    "\n"
    "Commands:\n"
    "  info      name, vendor, version, layouts, latency, parameters and programs\n"
    "  programs  the factory programs, index and name\n"
    "  render    process a mono or stereo WAV file at its own rate; writes a 32-bit\n"
    "            float WAV of the same length (not tail-flushed) and prints peaks,\n"
    "            latency and the real-time factor\n"
    "  state     --save writes the instance's state as a host stores it in a project;\n"
    "            --load restores such a file and prints the parameter values\n"
    "  snapshot  open the editor, let it run 1.5 s and write the window as a PNG\n"
    "  show      open the editor in a window for S seconds (Ctrl+C ends it early),\n"
    "            print each parameter change as it happens, then the values;\n"
    "            with --where, print where control ID is in the window instead\n"
    "  measure   drive the plug-in with test signals at 48 kHz and write the curves\n"
    "            of every stage as CSV files into OUTDIR\n"
    "\n"
    "Options:\n"
    "  --program N     apply factory program N (" + programRange() + ") first\n"
    "  --preset FILE   apply a user preset (.qxpreset) first instead\n"
    "  --set ID=VALUE  set a parameter in its own units (%, dB, Hz, choice index,\n"
    "                  0 or 1); repeat for more; IDs are listed by info\n"
    "  --block N       block size for render (default 512, at most 65536)\n"
    "  --width W       editor width in pixels (default 1600, 1100 to 1864)\n"
    "  --scale F       content scale the host sets, as on a high-density display\n"
    "                  (default 1, up to 4): the window is F times the width\n"
    "  --input IN.wav  play a file through the plug-in while the editor runs\n"
    "  --seconds S     how long show keeps the window open (default 10)\n"
    "  --where ID      a control's centre, the editor's size and the Tabs that\n"
    "                  focus the control, in the window's pixels; the error\n"
    "                  lists the IDs\n"
    "  --only NAME     make only one of measure's curve sets: latency, eq, hpf,\n"
    "                  comp-static, comp-timing, deesser, air, saturation, strip\n"
    "\n"
    "Example, batch-rendering every WAV file in a folder:\n"
    "  for f in takes/*.wav; do\n"
    "      quillarex-host render /usr/lib/vst3/Quillarex.vst3 \"$f\" \"out/${f##*/}\" --program 2\n"
    "  done\n"
    "\n"
    "Errors print one line starting with \"quillarex-host:\" and exit with status 1.\n"
    "The editor commands start a virtual display (Xvfb) when none is set.\n"
    "See quillarex-host(1).\n";
}

// Compares names exactly, including case, and hands the whole parsed command line to the chosen
// function, whose result goes back to main unchanged.
juce::Result runCommand (const CommandLine& commandLine)
{
    if (commandLine.command == "info")     return runInfo (commandLine);
    if (commandLine.command == "programs") return runPrograms (commandLine);
    if (commandLine.command == "render")   return runRender (commandLine);
    if (commandLine.command == "state")    return runState (commandLine);
    if (commandLine.command == "snapshot") return runSnapshot (commandLine);
    if (commandLine.command == "show")     return runShow (commandLine);
    if (commandLine.command == "measure")  return runMeasure (commandLine);

    // The dashed spelling arrives as a command because the parser takes the first argument as it
    // is. Further positional arguments are ignored here, so "help render" prints the full text,
    // but an unknown option has already failed in the parser.
    if (commandLine.command == "help" || commandLine.command == "--help")
    {
        std::cout << usageText();
        return juce::Result::ok();
    }

    if (commandLine.command == "version" || commandLine.command == "--version")
    {
        std::cout << "quillarex-host " QUILLAREX_VERSION "\n"
                     "Copyright (C) 2026 Fennoquart\n"
                     "License GPL-3.0-or-later: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.\n"
                     "This is free software: you are free to change and redistribute it.\n"
                     "There is NO WARRANTY, to the extent permitted by law.\n";
        return juce::Result::ok();
    }

    return juce::Result::fail ("unknown command \"" + commandLine.command + "\" (try: quillarex-host help)");
}
} // namespace

// The order of the steps matters: display, framework, arguments, command. Leaving through return
// rather than exit lets the locals be destroyed in reverse order on every path.
int main (int argc, char* argv[])
{
   #if ! JUCE_WINDOWS
    // Only the editor commands open a window; they get a display of their own
    // when there is none, before the framework connects to one.
    const bool needsDisplay = argc > 1 && (juce::String (argv[1]) == "snapshot" || juce::String (argv[1]) == "show");
    // Declared outside the block below and ahead of the framework's initialiser, so it lives until
    // main returns and is destroyed after the framework has shut down. Moving it into the block
    // would end the display before the editor opens.
    std::unique_ptr<x11::HeadlessDisplay> headlessDisplay;
    if (needsDisplay)
    {
        headlessDisplay = std::make_unique<x11::HeadlessDisplay>();
        // The constructor's outcome is read from status(), so it has to be checked before going
        // on. The error is printed directly because the shared result does not exist yet.
        if (headlessDisplay->status().failed())
        {
            std::cerr << "quillarex-host: " << headlessDisplay->status().getErrorMessage() << std::endl;
            return 1;
        }
        x11::installQuietErrorHandler();
    }
   #endif

    // The framework's hosting needs a message manager on this thread.
    juce::ScopedJuceInitialiser_GUI juceSystem;

    juce::StringArray arguments;

    // Skips the program's own name, which puts the command at index 0 where the parser expects it.
    // Decoding as UTF-8 keeps file names with non-ASCII characters intact.
    for (int i = 1; i < argc; ++i)
        arguments.add (juce::String::fromUTF8 (argv[i]));

    CommandLine commandLine;
    auto result = CommandLine::parse (arguments, commandLine);

    // One variable carries either error: a failed parse skips the command and keeps its own
    // message, otherwise the command's result replaces it.
    if (result.wasOk())
        result = runCommand (commandLine);

    // Errors go to the error stream, so a script that captures standard output doesn't mix them
    // with a command's results, and can rely on the status being 1.
    if (result.failed())
    {
        std::cerr << "quillarex-host: " << result.getErrorMessage() << std::endl;
        return 1;
    }

    return 0;
}

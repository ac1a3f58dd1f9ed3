/*
 * Starts the host tool through the shell and turns its result into an exit code and two lists of
 * lines. runHost sends both output streams to files in a ScratchFolder of its own and reads them
 * back before that folder is deleted on return. Tests then pick single values out of the lines
 * with valueAfter.
 */
#include "HostRunner.h"

#include <cstdlib>
#include <sys/wait.h>

namespace
{
juce::String shellQuoted (const juce::String& text)
{
    // A quote cannot be escaped inside single quotes, so each one closes the string, adds an
    // escaped quote and reopens it: it's becomes 'it'\''s'.
    return "'" + text.replace ("'", "'\\''") + "'";
}

juce::StringArray linesOf (const juce::File& file)
{
    juce::StringArray lines;
    lines.addLines (file.loadFileAsString());
    lines.removeEmptyStrings();
    return lines;
}
} // namespace

HostRun runHost (const juce::StringArray& arguments)
{
    const ScratchFolder capture;
    auto command = shellQuoted (QUILLAREX_HOST_EXECUTABLE);

    for (const auto& argument : arguments)
        command << " " << shellQuoted (argument);

    command << " > " << shellQuoted (capture.path ("out")) << " 2> " << shellQuoted (capture.path ("err"));

    const auto status = std::system (command.toRawUTF8());

    HostRun run;
    run.exitCode = WIFEXITED (status) ? WEXITSTATUS (status) : -1;
    run.out = linesOf (capture.file ("out"));
    run.err = linesOf (capture.file ("err"));
    return run;
}

juce::String bundlePath() { return QUILLAREX_VST3_BUNDLE; }
juce::File demoVocal() { return juce::File (QUILLAREX_DEMO_VOCAL); }

ScratchFolder::ScratchFolder()
    : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                  .getChildFile ("quillarex-host-test-" + juce::Uuid().toString()))
{
    folder.createDirectory();
}

ScratchFolder::~ScratchFolder() { folder.deleteRecursively(); }

juce::String valueAfter (const juce::StringArray& lines, const juce::String& key)
{
    // The first line with the prefix wins; without one the result is empty.
    for (const auto& line : lines)
        if (line.startsWith (key))
            return line.substring (key.length()).trim();

    return {};
}

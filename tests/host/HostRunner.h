#pragma once

#include <juce_core/juce_core.h>

// Runs the built quillarex-host as a child process and captures what it prints.
struct HostRun
{
    int exitCode = -1; // -1 when the process did not exit normally (a crash)
    juce::StringArray out, err; // lines of stdout and stderr
};

HostRun runHost (const juce::StringArray& arguments);

juce::String bundlePath();
juce::File demoVocal();

// A folder for one test's files, removed with it.
struct ScratchFolder
{
    ScratchFolder();
    ~ScratchFolder();
    juce::File file (const juce::String& name) const { return folder.getChildFile (name); }
    juce::String path (const juce::String& name) const { return file (name).getFullPathName(); }

    const juce::File folder;
};

// The value printed after "key" in lines of the form "key value".
juce::String valueAfter (const juce::StringArray& lines, const juce::String& key);

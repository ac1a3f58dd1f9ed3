// The user preset library, driven from the command line, for the Windows
// checks (windows.sh): the same program is built for Linux and for Windows,
// so a preset written by one build is read by the other.
//   quillarex-preset-tool folder                  the per-user preset folder
//   quillarex-preset-tool list                    the presets found in it, one path a line
//   quillarex-preset-tool save FILE [ID=VALUE...] the defaults with those plain values
//                                                 as a preset; a bare name is saved
//                                                 in the preset folder
#include "HardwareEditor.h"
#include "Processor.h"

#include <iostream>

namespace
{
juce::Result save (const juce::String& target, const juce::StringArray& assignments)
{
    VoiceProcessor processor;

    for (const auto& assignment : assignments)
    {
        const auto id = assignment.upToFirstOccurrenceOf ("=", false, false);
        const auto value = assignment.fromFirstOccurrenceOf ("=", false, false);
        if (processor.parameters.getParameter (id) == nullptr || value.isEmpty())
            return juce::Result::fail ("not ID=VALUE with a parameter ID: " + assignment);
        processor.set (id, value.getFloatValue());
    }

    const auto file = juce::File::isAbsolutePath (target) || target.containsAnyOf ("/\\")
                          ? juce::File::getCurrentWorkingDirectory().getChildFile (target)
                          : VoicePresetLibrary::defaultFolder().getChildFile (target);
    VoicePresetLibrary library (processor, file.getParentDirectory());
    if (auto saved = library.save (file); saved.failed())
        return saved;

    std::cout << file.withFileExtension (VoicePresetLibrary::extension).getFullPathName() << "\n";
    return juce::Result::ok();
}
} // namespace

int main (int argc, char* argv[])
{
    const juce::ScopedJuceInitialiser_GUI juceSystem;
    const juce::String command = argc > 1 ? argv[1] : "";
    auto result = juce::Result::ok();

    if (command == "folder" && argc == 2)
    {
        std::cout << VoicePresetLibrary::defaultFolder().getFullPathName() << "\n";
    }
    else if (command == "list" && argc == 2)
    {
        VoiceProcessor processor;
        for (const auto& file : VoicePresetLibrary (processor, VoicePresetLibrary::defaultFolder()).files())
            std::cout << file.getFullPathName() << "\n";
    }
    else if (command == "save" && argc >= 3)
    {
        juce::StringArray assignments;
        for (int i = 3; i < argc; ++i)
            assignments.add (argv[i]);
        result = save (argv[2], assignments);
    }
    else
    {
        result = juce::Result::fail ("usage: quillarex-preset-tool folder | list | save FILE [ID=VALUE...]");
    }

    if (result.failed())
    {
        std::cerr << "quillarex-preset-tool: " << result.getErrorMessage() << std::endl;
        return 1;
    }
    return 0;
}

// Writes the fuzzers' seed corpus from the real code: the session state and
// the preset file of each factory program, of changed settings and of a
// state carrying foreign data.
#include "HardwareEditor.h"

#include <juce_events/juce_events.h>

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juce;
    const juce::File corpus (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    const auto states = corpus.getChildFile ("state");
    const auto presets = corpus.getChildFile ("preset");
    states.createDirectory();
    presets.createDirectory();

    auto write = [&] (VoiceProcessor& processor, const juce::String& name)
    {
        juce::MemoryBlock state;
        processor.getStateInformation (state);
        states.getChildFile (name + ".state").replaceWithData (state.getData(), state.getSize());
        VoicePresetLibrary (processor, presets).save (presets.getChildFile (name));
    };

    for (int program = 0; program < 4; ++program)
    {
        VoiceProcessor processor;
        processor.setCurrentProgram (program);
        write (processor, "program-" + juce::String (program));
    }

    VoiceProcessor changed;
    changed.setCurrentProgram (2);
    changed.set ("dsFreq", 7230.0f);
    changed.set ("bypass", 1.0f);
    changed.parameters.state.setProperty ("vendorNote", "caf\xc3\xa9 & <more>", nullptr);
    changed.parameters.state.appendChild (juce::ValueTree ("EXTRA").setProperty ("a", 1, nullptr), nullptr);
    write (changed, "changed-with-foreign-data");
    return 0;
}

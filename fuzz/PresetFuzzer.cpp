// Loads arbitrary file contents as a preset, as a user picking a damaged or
// foreign file would.
#include "FuzzSupport.h"
#include "HardwareEditor.h"

using namespace fuzzSupport;

namespace
{
struct Subject
{
    Subject()
    {
        folder.createDirectory();
        moveAwayFromDefaults (processor);
        baseline = savedState (processor);
    }

    // Restoring a state replaces the whole tree, all parameters and the
    // program: the instance is back where a fresh one would be.
    void reset() { processor.setStateInformation (baseline.getData(), (int) baseline.getSize()); }

    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getNonexistentChildFile ("quillarex-preset-fuzz", "", false);
    juce::File file = folder.getChildFile ("Fuzzed.qxpreset");
    VoiceProcessor processor;
    VoicePresetLibrary library { processor, folder };
    juce::MemoryBlock baseline;
};

Subject& subject()
{
    static Subject shared;
    return shared;
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    initialiseFramework();
    subject();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& s = subject();
    if (! s.file.replaceWithData (data, size))
        return 0;

    s.reset();
    const ProcessorSnapshot before (s.processor);

    const auto result = s.library.load (s.file);

    if (result.failed())
    {
        expect (ProcessorSnapshot (s.processor) == before, "failed load changed nothing");
        return 0;
    }

    expectUsableSettings (s.processor);
    expect (s.library.name() == "Fuzzed", "named after the file");
    expect (s.processor.parameters.state["presetOrigin"].toString() == s.file.getFullPathName(), "origin is the file");
    expect (! s.library.modified(), "a loaded preset is not modified");
    return 0;
}

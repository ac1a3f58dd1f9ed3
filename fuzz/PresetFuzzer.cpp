// Loads arbitrary file contents as a preset, as a user picking a damaged or
// foreign file would.
#include "FuzzSupport.h"
#include "HardwareEditor.h"

using namespace fuzzSupport;

namespace
{
struct Subject
{
    Subject() { folder.createDirectory(); }

    // Written in place: a file replaced by renaming cost more than the load.
    bool write (const uint8_t* data, size_t size)
    {
        std::unique_ptr<std::FILE, decltype (&std::fclose)> out (std::fopen (file.getFullPathName().toRawUTF8(), "wb"),
                                                                &std::fclose);
        return out != nullptr && std::fwrite (data, 1, size, out.get()) == size;
    }

    // In memory where there is such a folder: on a disk, rewriting the same
    // file flushed it on every close.
    juce::File folder = (juce::File ("/dev/shm").isDirectory() ? juce::File ("/dev/shm")
                                                               : juce::File::getSpecialLocation (juce::File::tempDirectory))
                            .getNonexistentChildFile ("quillarex-preset-fuzz", "", false);
    juce::File file = folder.getChildFile ("Fuzzed.qxpreset");
    VoiceProcessor processor;
    KeptProcessor kept { processor };
    VoicePresetLibrary library { processor, folder };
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
    if (! s.write (data, size))
        return 0;

    const auto result = s.library.load (s.file);

    if (result.failed())
    {
        expect (s.kept.unchanged(), "failed load changed nothing");
        return 0;
    }

    expectUsableSettings (s.processor);
    expect (s.library.name() == "Fuzzed", "named after the file");
    expect (s.processor.parameters.state["presetOrigin"].toString() == s.file.getFullPathName(), "origin is the file");
    expect (! s.library.modified(), "a loaded preset is not modified");
    s.kept.restore();
    return 0;
}

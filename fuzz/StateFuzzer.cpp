// Feeds arbitrary bytes to setStateInformation, as a host restoring a damaged
// or foreign project would.
#include "FuzzSupport.h"
#include "state/UntrustedXml.h"

using namespace fuzzSupport;

namespace
{
// Two long-lived instances: restoring a state replaces the whole tree, all
// parameters and the program, so a known state brings an instance back to
// exactly where a fresh one would be, at a fraction of the cost.
struct Instances
{
    Instances()
    {
        moveAwayFromDefaults (subject);
        baseline = savedState (subject);
    }

    VoiceProcessor subject, again;
    juce::MemoryBlock baseline;
};

Instances& instances()
{
    static Instances shared;
    return shared;
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    initialiseFramework();
    instances();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size > (size_t) std::numeric_limits<int>::max())
        return 0;

    auto& [processor, again, baseline] = instances();
    processor.setStateInformation (baseline.getData(), (int) baseline.getSize());
    const ProcessorSnapshot before (processor);

    const auto xml = untrustedXml::parseBinary (data, (int) size);
    const bool usable = xml != nullptr && xml->hasTagName ("VOICE_STATE");

    processor.setStateInformation (data, (int) size);

    if (! usable)
    {
        expect (ProcessorSnapshot (processor) == before, "unusable state changed nothing");
        return 0;
    }

    expectUsableSettings (processor);

    // Whatever was restored saves and restores again to the very same state.
    const auto saved = savedState (processor);
    again.setStateInformation (saved.getData(), (int) saved.getSize());
    const auto savedAgain = savedState (again);
    if (savedAgain != saved)
        std::fprintf (stderr, "first:  %s\nsecond: %s\n", static_cast<const char*> (saved.getData()) + 8,
                      static_cast<const char*> (savedAgain.getData()) + 8);
    expect (savedAgain == saved, "restored state round-trips");
    return 0;
}

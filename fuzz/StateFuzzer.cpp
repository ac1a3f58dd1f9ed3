// Feeds arbitrary bytes to setStateInformation, as a host restoring a damaged
// or foreign project would.
#include "FuzzSupport.h"
#include "state/UntrustedXml.h"

using namespace fuzzSupport;

namespace
{
// The subject is kept (see KeptProcessor). The second instance needs no
// checked reset, as restoring a state replaces its whole tree, all parameters
// and the program; it is given the kept state after each input all the same,
// so that it holds no memory from one input into the next.
struct Instances
{
    VoiceProcessor subject, again;
    KeptProcessor kept { subject };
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

    auto& [processor, again, kept] = instances();
    const auto xml = untrustedXml::parseBinary (data, (int) size);
    const bool usable = xml != nullptr && xml->hasTagName ("VOICE_STATE");

    processor.setStateInformation (data, (int) size);

    if (! usable)
    {
        expect (kept.unchanged(), "unusable state changed nothing");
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
    kept.restore();
    again.setStateInformation (kept.baselineState().getData(), (int) kept.baselineState().getSize());
    return 0;
}

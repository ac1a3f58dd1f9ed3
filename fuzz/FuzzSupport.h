#pragma once

#include "Processor.h"
#include "support/ProcessorSnapshot.h"

#include <juce_events/juce_events.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

// libFuzzer's entry points, implemented by each harness.
extern "C" int LLVMFuzzerInitialize (int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);

// What the fuzzers compare and check; a violated expectation aborts so that
// libFuzzer keeps the input that caused it.
namespace fuzzSupport
{
// Parameters need the message system, as in a host. It is never shut down:
// the process ends without running the framework's shutdown twice.
inline void initialiseFramework()
{
    juce::initialiseJuce_GUI();
}

inline void expect (bool condition, const char* what)
{
    if (! condition)
    {
        std::fprintf (stderr, "expectation failed: %s\n", what);
        std::abort();
    }
}

// Whatever was accepted, the engine must only ever see usable settings.
inline void expectUsableSettings (VoiceProcessor& processor)
{
    expect (processor.currentProgram >= 0 && processor.currentProgram < processor.getNumPrograms(), "program in range");

    for (const auto& info : param::table)
    {
        const float value = processor.parameters.getRawParameterValue (info.id)->load();
        expect (std::isfinite (value) && value >= info.minimum && value <= info.maximum, "parameter in range");
    }
}

inline juce::MemoryBlock savedState (VoiceProcessor& processor)
{
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    return state;
}
} // namespace fuzzSupport

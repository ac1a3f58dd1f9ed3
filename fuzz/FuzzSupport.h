#pragma once

#include "Processor.h"
#include "support/ProcessorSnapshot.h"

#include <juce_events/juce_events.h>

#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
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

// One long-lived processor per fuzzer, brought back to a known state after
// each input that changed it; building a processor per input cost more than
// the input itself. Whether a rejected input changed nothing is told exactly,
// but mostly without writing the state out: a listener on the state tree hears
// every change to it (its replacement included), so when it heard nothing and
// the raw values and the program are as they were, so is the whole snapshot.
// When it heard something (a change may have been undone since), the full
// snapshots decide, as they always did.
class KeptProcessor : private juce::ValueTree::Listener
{
public:
    // Moves the processor away from its defaults and keeps that state as the one to return to.
    explicit KeptProcessor (VoiceProcessor& processorToKeep) : processor (processorToKeep)
    {
        moveAwayFromDefaults (processor);
        baseline = savedState (processor);

        for (size_t i = 0; i < param::table.size(); ++i)
            rawValues[i] = processor.parameters.getRawParameterValue (param::table[i].id);

        processor.parameters.state.addListener (this);
        remember();
    }

    ~KeptProcessor() override { processor.parameters.state.removeListener (this); }

    // True when the processor is exactly as the last restore() left it; it is
    // restored if anything was touched at all, so the next input starts from
    // the kept state either way.
    bool unchanged()
    {
        if (heardNothing())
            return true;

        const bool same = ProcessorSnapshot (processor) == *before;
        restore();
        return same;
    }

    // Brings the processor back to the kept state, at the end of the input
    // that changed it: what the input allocated is freed within it, so
    // libFuzzer does not rerun every accepted input looking for a leak.
    void restore()
    {
        processor.setStateInformation (baseline.getData(), (int) baseline.getSize());
        remember();
    }

    const juce::MemoryBlock& baselineState() const { return baseline; }

private:
    void remember()
    {
        before.emplace (processor);
        heard = false;
    }

    bool heardNothing() const
    {
        if (heard || processor.currentProgram != before->program)
            return false;

        for (size_t i = 0; i < rawValues.size(); ++i)
            if (rawValues[i]->load() != before->values[i])
                return false;

        return true;
    }

    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override { heard = true; }
    void valueTreeChildAdded (juce::ValueTree&, juce::ValueTree&) override { heard = true; }
    void valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree&, int) override { heard = true; }
    void valueTreeChildOrderChanged (juce::ValueTree&, int, int) override { heard = true; }
    void valueTreeParentChanged (juce::ValueTree&) override { heard = true; }
    void valueTreeRedirected (juce::ValueTree&) override { heard = true; }

    VoiceProcessor& processor;
    juce::MemoryBlock baseline;
    std::array<std::atomic<float>*, param::count> rawValues {};
    std::optional<ProcessorSnapshot> before;
    bool heard = false;
};
} // namespace fuzzSupport

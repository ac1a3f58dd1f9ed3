#pragma once

#include "Processor.h"

#include <vector>

// Everything a rejected state or preset must leave alone: the state tree, the
// 29 raw values and the program. Shared by the state tests and the fuzzers.
struct ProcessorSnapshot
{
    explicit ProcessorSnapshot (VoiceProcessor& processor)
        : xml (processor.parameters.copyState().toXmlString()), program (processor.currentProgram)
    {
        for (const auto& info : param::table)
            values.push_back (processor.parameters.getRawParameterValue (info.id)->load());
    }

    bool operator== (const ProcessorSnapshot& other) const
    {
        return xml == other.xml && values == other.values && program == other.program;
    }

    juce::String xml;
    std::vector<float> values;
    int program;
};

// A processor away from its defaults: another program, changed knobs and an own preset identity.
inline void moveAwayFromDefaults (VoiceProcessor& processor)
{
    processor.setCurrentProgram (1);
    processor.set ("hpf", 150.0f);
    processor.markPreset ("Before", "/somewhere/Before.qxpreset");
    processor.set ("output", -4.0f);
}

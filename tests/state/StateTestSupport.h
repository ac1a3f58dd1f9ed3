#pragma once

#include "Processor.h"
#include "support/ProcessorSnapshot.h"

#include <gtest/gtest.h>

#include <vector>

// Shared helpers of the state and preset tests.
namespace stateTest
{
inline juce::String stateXml (VoiceProcessor& processor)
{
    return processor.parameters.copyState().toXmlString();
}

inline std::vector<float> rawValues (VoiceProcessor& processor)
{
    std::vector<float> values;
    for (const auto& info : param::table)
        values.push_back (processor.parameters.getRawParameterValue (info.id)->load());
    return values;
}

inline float raw (VoiceProcessor& processor, const char* id)
{
    return processor.parameters.getRawParameterValue (id)->load();
}

inline juce::String property (VoiceProcessor& processor, const char* name)
{
    return processor.parameters.state[name].toString();
}

// Text in the framework's binary state wrapper, byte for byte as given.
inline juce::MemoryBlock wrapState (const juce::String& xmlText)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    out.writeInt (0x21324356);
    out.writeInt ((int) xmlText.getNumBytesAsUTF8());
    out.write (xmlText.toRawUTF8(), xmlText.getNumBytesAsUTF8());
    out.writeByte (0);
    out.flush();
    return block;
}

inline void restore (VoiceProcessor& processor, const juce::MemoryBlock& state)
{
    processor.setStateInformation (state.getData(), (int) state.getSize());
}

inline juce::MemoryBlock savedState (VoiceProcessor& processor)
{
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    return state;
}

// A fresh folder under the temporary folder, removed with everything in it.
struct ScratchFolder
{
    ScratchFolder()
        // A unique name: ctest runs several test processes at once, and a name
        // merely unused at the moment can be picked by two of them.
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getChildFile ("quillarex-state-test-" + juce::Uuid().toString()))
    {
        folder.createDirectory();
    }

    ~ScratchFolder() { folder.deleteRecursively(); }

    juce::File folder;
};
} // namespace stateTest

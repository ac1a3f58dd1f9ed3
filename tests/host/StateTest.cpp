#include "HostRunner.h"

#include "Processor.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
struct Setting
{
    const char* id;
    float value;
};

// Values away from the defaults and from program 2's values, of every kind:
// percent, Hz with a step of 10, a negative dB value, a choice and a switch.
const Setting settings[] {
    { "drive", 62.5f }, { "dsFreq", 7200.0f }, { "top", -3.5f }, { "topFreq", 6.0f }, { "bypass", 1.0f }, { "compOn", 0.0f },
};
constexpr int program = 2;

// The plug-in's own processor given the same program and values directly: what
// the session must hold, in plain units, by parameter ID.
std::map<juce::String, float> expectedValues()
{
    VoiceProcessor reference;
    reference.setCurrentProgram (program);

    for (const auto& setting : settings)
        reference.set (setting.id, setting.value);

    std::map<juce::String, float> values;

    for (auto* parameter : reference.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            values[ranged->getParameterID()] = ranged->convertFrom0to1 (ranged->getValue());

    return values;
}
} // namespace

TEST (HostState, ASavedSessionRestoresEveryValueAndTheProgramInAFreshInstance)
{
    const ScratchFolder scratch;
    juce::StringArray saveArguments { "state", bundlePath(), "--save", scratch.path ("session.state"),
                                      "--program", juce::String (program) };

    for (const auto& setting : settings)
    {
        saveArguments.add ("--set");
        saveArguments.add (juce::String (setting.id) + "=" + juce::String (setting.value));
    }

    const auto saved = runHost (saveArguments);
    ASSERT_EQ (saved.exitCode, 0) << saved.err.joinIntoString ("\n");
    ASSERT_TRUE (scratch.file ("session.state").existsAsFile());

    const auto loaded = runHost ({ "state", bundlePath(), "--load", scratch.path ("session.state") });
    ASSERT_EQ (loaded.exitCode, 0) << loaded.err.joinIntoString ("\n");

    const auto expected = expectedValues();
    ASSERT_EQ (expected.size(), 29u);

    for (const auto& [id, value] : expected)
    {
        const auto printed = valueAfter (loaded.out, id + " = ");
        ASSERT_TRUE (printed.isNotEmpty()) << id << " was not printed";
        EXPECT_NEAR (printed.getFloatValue(), value, 1.0e-4f) << id;
    }

    VoiceProcessor reference;
    EXPECT_EQ (valueAfter (loaded.out, "program = "),
               juce::String (program) + " \"" + reference.getProgramName (program) + "\"");
}

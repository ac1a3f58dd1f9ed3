/*
 * Checks the four factory programs as a user and as a host meet them. A table of expected values
 * is laid over the parameter defaults and compared with what the processor holds after a program
 * is selected, while a listener counts the notifications sent on the way. The remaining tests
 * cover indices outside the list and selecting the current program a second time.
 */
#include "StateTestSupport.h"
#include "HardwareEditor.h"

#include <map>

using namespace stateTest;

namespace
{
// Holds just the values in which a program departs from the defaults, so an empty list means the
// defaults themselves.
struct ExpectedProgram
{
    const char* name;
    std::vector<std::pair<const char*, float>> values; // in the order of the gestures
};

const ExpectedProgram expectedPrograms[] {
    { "Warm Lead", {} },
    { "Clean Detail", { { "preMode", 2 }, { "drive", 8 }, { "tape", 0 }, { "compMode", 1 }, { "comp", 20 },
                        { "clarity", 0.5f }, { "top", 1 }, { "air", 8 }, { "makeup", 0.5f } } },
    { "Forward Lead", { { "preMode", 1 }, { "drive", 30 }, { "tape", 18 }, { "compMode", 0 }, { "comp", 52 },
                        { "makeup", 3 }, { "body", 1.5f }, { "clarity", 2 }, { "top", 2 }, { "ds", 45 }, { "air", 22 } } },
    { "Crush / Stress", { { "preMode", 1 }, { "drive", 85 }, { "tape", 75 }, { "compMode", 2 }, { "comp", 85 },
                          { "makeup", 6 }, { "clarity", 3 }, { "top", 3 }, { "ds", 65 }, { "air", 50 }, { "output", -3 } } },
};

// Records what a host sees while a program is applied.
struct HostRecorder : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { ++valueChanges; }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        // Other kinds of change arrive through the same callback and must not be counted.
        programChanges += details.programChanged ? 1 : 0;
    }
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor* processor, int index) override
    {
        gestures.add (processor->getParameters()[index]->getName (100));
    }

    juce::StringArray gestures;
    int valueChanges = 0;
    int programChanges = 0;
};

// Uses normalised values: a default above 0.5 goes to 0.1, any other to 0.9. A parameter that a
// program fails to reset then shows up as a wrong value.
void setEverythingAwayFromDefault (VoiceProcessor& processor)
{
    for (auto* parameter : processor.getParameters())
        parameter->setValueNotifyingHost (parameter->getDefaultValue() > 0.5f ? 0.1f : 0.9f);
}
} // namespace

TEST (FactoryPrograms, EachProgramIsItsValuesOnTopOfTheDefaults)
{
    VoiceProcessor processor;
    VoicePresetLibrary library (processor, {});

    for (int index = 0; index < 4; ++index)
    {
        const auto& expected = expectedPrograms[index];
        setEverythingAwayFromDefault (processor);

        processor.setCurrentProgram (index);

        // Defaults go in first and the program's own values replace them, so parameters the
        // program doesn't list are checked for their reset too.
        std::map<juce::String, float> values;
        for (const auto& info : param::table)
            values[info.id] = info.defaultValue;
        for (const auto& [id, value] : expected.values)
            values[id] = value;

        for (const auto& info : param::table)
            EXPECT_FLOAT_EQ (raw (processor, info.id), values[info.id]) << expected.name << ": " << info.id;

        EXPECT_EQ (processor.getCurrentProgram(), index);
        EXPECT_EQ (processor.getProgramName (index), expected.name);
        EXPECT_EQ (library.name(), expected.name);
        EXPECT_EQ (property (processor, "presetOrigin"), "factory:" + juce::String (index));
        EXPECT_FALSE (library.modified()) << expected.name;
    }
}

TEST (FactoryPrograms, HostSeesOneGesturePerProgramValueInOrder)
{
    for (int index = 0; index < 4; ++index)
    {
        VoiceProcessor processor;
        // Done before the listener is added, so these changes stay out of the counts.
        setEverythingAwayFromDefault (processor);
        HostRecorder host;
        processor.addListener (&host);

        processor.setCurrentProgram (index);
        // The recorder is destroyed before the processor, which must not be left with a pointer to
        // it.
        processor.removeListener (&host);

        juce::StringArray expectedGestures;
        for (const auto& [id, value] : expectedPrograms[index].values)
            expectedGestures.add (processor.parameters.getParameter (id)->getName (100));

        EXPECT_EQ (host.gestures, expectedGestures) << "the reset makes no gestures";
        // The reset reports each parameter once and each listed value is reported once more: Clean
        // Detail lists nine, so the count is param::count + 9.
        EXPECT_EQ (host.valueChanges, param::count + (int) expectedPrograms[index].values.size());
        EXPECT_EQ (host.programChanges, 1);
    }
}

TEST (FactoryPrograms, IndicesOutsideTheListChangeNothing)
{
    // -1 and 4 are the nearest neighbours of the valid range 0 to 3.
    for (int index : { -1, 4, 100, std::numeric_limits<int>::min() })
    {
        VoiceProcessor processor;
        moveAwayFromDefaults (processor);
        const ProcessorSnapshot before (processor);

        processor.setCurrentProgram (index);

        EXPECT_TRUE (ProcessorSnapshot (processor) == before) << index;
        EXPECT_EQ (processor.getProgramName (index), "?");
    }
}

TEST (FactoryPrograms, SelectingTheCurrentProgramAgainDiscardsChanges)
{
    VoiceProcessor processor;
    processor.setCurrentProgram (3);
    // Neither body nor bypass is listed for program 3, so only the reset to defaults can bring
    // them back to 0; output is listed, with -3.
    processor.set ("body", 6.0f);
    processor.set ("bypass", 1.0f);

    processor.setCurrentProgram (3);

    EXPECT_EQ (raw (processor, "body"), 0.0f);
    EXPECT_EQ (raw (processor, "bypass"), 0.0f);
    EXPECT_EQ (raw (processor, "output"), -3.0f);
    EXPECT_EQ (processor.getNumPrograms(), 4);
}

/*
 * Puts plug-in instances into several states and checks that each survives a round trip. One
 * instance is brought to a state and saved, a second loads those bytes and is saved again, and the
 * two saves must match. The second instance then reloads its own save, which must leave the bytes
 * as they were.
 */
#include "StressHost.h"

#include "MessagePump.h"

using namespace stress;

namespace
{
struct StateCase
{
    const char* name;
    std::function<void (juce::AudioPluginInstance&)> apply;
};

void selectProgram (juce::AudioPluginInstance& instance, int program)
{
    instance.setCurrentProgram (program);
    settleParameterChanges (instance);
}

const StateCase stateCases[] {
    { "defaults", [] (juce::AudioPluginInstance&) {} },
    { "program 0", [] (juce::AudioPluginInstance& i) { selectProgram (i, 0); } },
    { "program 1", [] (juce::AudioPluginInstance& i) { selectProgram (i, 1); } },
    { "program 2", [] (juce::AudioPluginInstance& i) { selectProgram (i, 2); } },
    { "program 3", [] (juce::AudioPluginInstance& i) { selectProgram (i, 3); } },
    { "random setting after a program",
      [] (juce::AudioPluginInstance& i)
      {
          // The program goes first because the random values must land on top of it; the fixed
          // seed gives the same values in each run.
          selectProgram (i, 2);
          PluginParameters parameters (i);
          juce::Random random (11);
          randomise (parameters, random);
          settleParameterChanges (i);
      } },
};
} // namespace

TEST (StateStress, RestoredIntoAFreshInstanceAndSavedAgainIsByteIdentical)
{
    for (const auto& stateCase : stateCases)
    {
        SCOPED_TRACE (stateCase.name);
        auto original = loadPlugin();
        ASSERT_NE (original, nullptr);
        prepare (*original, 48000.0, 512);
        stateCase.apply (*original);
        pumpMessages (20);
        const auto saved = stateOf (*original);
        // Two empty blocks would compare equal, so an empty save has to stop the test here.
        ASSERT_GT (saved.getSize(), 0u);

        auto restored = loadPlugin();
        ASSERT_NE (restored, nullptr);
        // Rate and block size differ from the first instance, so a state that depended on either
        // would show up as a mismatch.
        prepare (*restored, 44100.0, 256);
        restored->setStateInformation (saved.getData(), (int) saved.getSize());
        settleParameterChanges (*restored);
        pumpMessages (20);
        const auto savedAgain = stateOf (*restored);

        EXPECT_TRUE (savedAgain == saved) << "first:\n" << saved.toString() << "\nagain:\n" << savedAgain.toString();
        EXPECT_EQ (restored->getCurrentProgram(), original->getCurrentProgram());

        // And once more in the same instance: restoring what it holds changes nothing.
        restored->setStateInformation (savedAgain.getData(), (int) savedAgain.getSize());
        settleParameterChanges (*restored);
        EXPECT_TRUE (stateOf (*restored) == saved);
    }
}

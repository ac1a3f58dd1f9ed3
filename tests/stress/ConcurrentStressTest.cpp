#include "StressHost.h"

#include "MessagePump.h"

#include <cmath>

using namespace stress;

// These cases run audio on a thread of their own while the test's thread, the
// message thread, or a third thread works on the same instance. They are the
// ones the ThreadSanitizer build runs (scripts/sanitize.sh tsan).

TEST (ConcurrentStress, AutomationFromASecondThreadWhileAudioRuns)
{
    auto instance = loadPlugin();
    ASSERT_NE (instance, nullptr);
    PluginParameters parameters (*instance);
    prepare (*instance, 48000.0, 1024);

    AudioThread audio (*instance, 2, 1024);
    std::atomic<bool> automating { true };
    std::atomic<int> changes { 0 };

    // A host's automation thread, separate from both audio and messages.
    std::thread automation ([&]
    {
        juce::Random random (21);
        while (automating.load())
        {
            const auto& parameter = parameters.all()[(size_t) random.nextInt ((int) parameters.all().size())];
            parameter.hosted->setValueNotifyingHost (random.nextFloat());
            ++changes;
            std::this_thread::sleep_for (std::chrono::microseconds (50));
        }
    });

    // Both threads get their turn however the machine schedules them.
    audio.waitForBlocks (400);
    for (int i = 0; i < 10000 && changes < 100; ++i)
        audio.waitForBlocks (1);
    automating = false;
    automation.join();
    audio.stop();

    EXPECT_GE (changes.load(), 100);
    EXPECT_TRUE (std::isfinite (audio.peak.load()));
    EXPECT_LE (audio.peak.load(), anySettingsBound);
}

TEST (ConcurrentStress, ProgramChangesAndStateFromTheMessageThreadWhileAudioRuns)
{
    auto instance = loadPlugin();
    ASSERT_NE (instance, nullptr);
    PluginParameters parameters (*instance);
    prepare (*instance, 44100.0, 512);

    // A state to go back to, saved before audio starts.
    instance->setCurrentProgram (3);
    settleParameterChanges (*instance);
    pumpMessages (20);
    const auto programThree = stateOf (*instance);

    AudioThread audio (*instance, 2, 512);
    juce::Random random (22);

    for (int round = 0; round < 12; ++round)
    {
        instance->setCurrentProgram (round % 4);
        audio.waitForBlocks (5);

        const auto saved = stateOf (*instance);
        EXPECT_GT (saved.getSize(), 0u);

        randomise (parameters, random);
        audio.waitForBlocks (5);

        instance->setStateInformation (saved.getData(), (int) saved.getSize());
        audio.waitForBlocks (5);

        instance->setStateInformation (programThree.getData(), (int) programThree.getSize());
        audio.waitForBlocks (5);
    }

    audio.stop();
    EXPECT_TRUE (std::isfinite (audio.peak.load()));
    EXPECT_LE (audio.peak.load(), anySettingsBound);

    // Once audio has stopped, the last state restored is what the instance holds.
    settleParameterChanges (*instance);
    pumpMessages (20);
    EXPECT_EQ (instance->getCurrentProgram(), 3);
    EXPECT_TRUE (stateOf (*instance) == programThree);
}

#include "EditorTestSupport.h"

#include <atomic>
#include <thread>

using namespace editorTest;

namespace
{
long residentKilobytes()
{
    const auto status = juce::File ("/proc/self/status").loadFileAsString();
    return status.fromFirstOccurrenceOf ("VmRSS:", false, false).trim().getLargeIntValue();
}
} // namespace

TEST (EditorLifetime, OpenedAndClosedFiftyTimesWhileAudioRuns)
{
    VoiceProcessor processor;
    processor.prepareToPlay (48000.0, 256);

    std::atomic<bool> running { true };
    std::atomic<int> blocks { 0 };
    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        juce::Random random (1);
        while (running)
        {
            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                    buffer.setSample (channel, i, random.nextFloat() - 0.5f);
            processor.processBlock (buffer, midi);
            ++blocks;
        }
    });

    const auto openAndClose = [&processor] (int times)
    {
        for (int i = 0; i < times; ++i)
        {
            std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
            editor->addToDesktop (0);
            editor->setVisible (true);
            pumpMessages (20);
        }
    };

    openAndClose (3); // the decoded art and the fonts settle in
    const auto before = residentKilobytes();
    openAndClose (50);
    const auto after = residentKilobytes();

    // The audio thread gets its turn however the machine schedules it.
    pumpUntil ([&] { return blocks > 50; });
    running = false;
    audio.join();

    EXPECT_GT (blocks.load(), 50);
   #if ! defined (__SANITIZE_ADDRESS__)
    // AddressSanitizer holds freed memory back on purpose, so there the growth
    // says nothing; its leak checker covers this case instead.
    EXPECT_LT (after - before, 40 * 1024) << before << " kB before, " << after << " kB after";
   #else
    juce::ignoreUnused (before, after);
   #endif
}

TEST (EditorLifetime, WorksForAProcessorThatWasNeverPrepared)
{
    // Hosts may open the editor before any audio setting is known.
    VoiceProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);

    const auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
    dynamic_cast<VoiceEditor&> (*editor).timerCallback();
    EXPECT_EQ (image.getWidth(), 1600);
    EXPECT_GT (image.getPixelAt (800, 460).getBrightness(), 0.0f); // the faceplate, not black
}

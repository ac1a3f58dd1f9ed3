#include "StressHost.h"

#include <cmath>

using namespace stress;

namespace
{
// What a host might ask for at one rate: the prepared size, and the sizes of
// the calls that follow. VST3 makes the prepared size a hard maximum, and the
// framework's wrapper relies on it: its input copy is only that long.
struct BlockPattern
{
    const char* name;
    int prepared;
    std::function<int (juce::Random&)> next;
};

const BlockPattern patterns[] {
    { "single samples", 1, [] (juce::Random&) { return 1; } },
    { "largest blocks", largestBlock, [] (juce::Random&) { return largestBlock; } },
    { "a different size on every call", largestBlock, [] (juce::Random& r) { return 1 + r.nextInt (largestBlock); } },
    { "a different odd size up to a small prepared size", 97, [] (juce::Random& r) { return 1 + r.nextInt (97); } },
};

// Hostile inputs in one stream, each followed by noise that must come through
// again: a stage that a NaN or an Inf poisoned would stay silent or non-finite.
const Input sequence[] { Input::silence, Input::noise, Input::dc,  Input::nan,       Input::noise,
                         Input::inf,     Input::noise, Input::subnormal, Input::noise };

int sizeOf (const BlockPattern& pattern, juce::Random& random) { return pattern.next (random); }
} // namespace

TEST (AudioStress, EveryRateBlockPatternAndInputGivesFiniteBoundedOutput)
{
    auto instance = loadPlugin();
    ASSERT_NE (instance, nullptr);
    juce::AudioBuffer<float> scratch (2, largestBlock);
    juce::Random random (1);

    for (const auto rate : allRates)
        for (const auto& pattern : patterns)
        {
            SCOPED_TRACE (juce::String (rate) + " Hz, " + pattern.name);
            prepare (*instance, rate, pattern.prepared);

            // Single-sample calls are slow to make; fewer of them say as much.
            const auto segment = pattern.prepared == 1 ? 300 : (int) (rate * 0.05);
            bool first = true;

            for (const auto input : sequence)
            {
                SCOPED_TRACE (nameOf (input));
                const auto peak = render (*instance, scratch, input, segment, [&] { return sizeOf (pattern, random); }, random);
                ASSERT_TRUE (std::isfinite (peak));
                EXPECT_LE (peak, defaultSettingsBound);

                // Silence straight after preparing: nothing may come out of nothing.
                if (first)
                {
                    EXPECT_LT (peak, 1.0e-6f);
                }
                if (input == Input::noise)
                {
                    EXPECT_GT (peak, 0.01f) << "the output stayed silent after hostile input";
                }
                first = false;
            }
        }
}

TEST (AudioStress, ExtremeSettingsStayFiniteAndBoundedAtEveryRate)
{
    auto instance = loadPlugin();
    ASSERT_NE (instance, nullptr);
    PluginParameters parameters (*instance);
    juce::AudioBuffer<float> scratch (2, largestBlock);
    juce::Random random (2);

    // Every continuous parameter at one end of its range, and then at the other.
    for (const auto top : { true, false })
        for (const auto rate : allRates)
        {
            SCOPED_TRACE (juce::String (rate) + (top ? " Hz, everything up" : " Hz, everything down"));
            prepare (*instance, rate, largestBlock);

            for (const auto& parameter : parameters.all())
                if (parameter.id != "bypass" && parameter.id != "dsListen")
                    parameter.hosted->setValueNotifyingHost (top ? 1.0f : 0.0f);

            for (const auto input : { Input::noise, Input::dc, Input::nan, Input::inf, Input::subnormal })
            {
                SCOPED_TRACE (nameOf (input));
                const auto peak = render (*instance, scratch, input, (int) (rate * 0.05),
                                          [&] { return 1 + random.nextInt (largestBlock); }, random);
                ASSERT_TRUE (std::isfinite (peak));
                EXPECT_LE (peak, anySettingsBound);
            }
        }
}

TEST (AudioStress, PreparingAgainMidStreamAtAnotherRateOrSize)
{
    // A host changes its device settings while the plug-in runs: prepareToPlay
    // again without releaseResources, then blocks of the new size at once.
    struct Step
    {
        double rate;
        int blockSize;
    };
    const Step steps[] { { 48000.0, 512 }, { 48000.0, 4096 }, { 22050.0, 32 },  { 192000.0, 4096 },
                         { 44100.0, 1 },   { 96000.0, 333 },  { 48000.0, 512 } };

    auto instance = loadPlugin();
    ASSERT_NE (instance, nullptr);
    juce::AudioBuffer<float> scratch (2, largestBlock);
    juce::Random random (3);

    prepare (*instance, steps[0].rate, steps[0].blockSize);
    const auto firstLatency = instance->getLatencySamples();
    EXPECT_GT (firstLatency, 0);

    for (const auto& step : steps)
    {
        SCOPED_TRACE (juce::String (step.rate) + " Hz, " + juce::String (step.blockSize));
        instance->prepareToPlay (step.rate, step.blockSize);
        const auto peak = render (*instance, scratch, Input::noise, std::max (step.blockSize * 3, 2000),
                                  [&] { return step.blockSize; }, random);
        ASSERT_TRUE (std::isfinite (peak));
        EXPECT_LE (peak, defaultSettingsBound);
        EXPECT_GT (peak, 0.01f);
    }

    prepare (*instance, steps[0].rate, steps[0].blockSize);
    EXPECT_EQ (instance->getLatencySamples(), firstLatency);
}

TEST (AudioStress, AutomationEvery32SamplesOverEveryParameter)
{
    auto instance = loadPlugin();
    ASSERT_NE (instance, nullptr);
    PluginParameters parameters (*instance);
    ASSERT_EQ (parameters.all().size(), 29u);
    prepare (*instance, 48000.0, 512);

    juce::AudioBuffer<float> scratch (2, 32);
    juce::Random random (4);
    juce::MidiBuffer midi;
    float peak = 0.0f;

    // Three random parameters move before every 32-sample block, switches and
    // choices included, so the ramps are always restarted half way.
    for (int block = 0; block < 3000; ++block)
    {
        for (int k = 0; k < 3; ++k)
        {
            const auto& parameter = parameters.all()[(size_t) random.nextInt ((int) parameters.all().size())];
            parameter.hosted->setValueNotifyingHost (random.nextFloat());
        }
        fill (scratch, 32, Input::noise, random);
        instance->processBlock (scratch, midi);
        peak = std::max (peak, peakOf (scratch, 32));
    }

    ASSERT_TRUE (std::isfinite (peak));
    EXPECT_LE (peak, anySettingsBound);
    EXPECT_GT (peak, 0.0f);
}

TEST (AudioStress, MonoAndStereoLayoutsAndBusesOffAndOnAgain)
{
    auto instance = loadPlugin();
    ASSERT_NE (instance, nullptr);
    juce::AudioBuffer<float> scratch (2, largestBlock);
    juce::Random random (5);

    const auto withLayout = [&] (juce::AudioChannelSet in, juce::AudioChannelSet out)
    {
        auto layout = instance->getBusesLayout();
        layout.getChannelSet (true, 0) = in;
        layout.getChannelSet (false, 0) = out;
        return instance->setBusesLayout (layout);
    };

    const auto mono = juce::AudioChannelSet::mono(), stereo = juce::AudioChannelSet::stereo();

    // Mismatched layouts are refused and leave the instance as it was.
    EXPECT_TRUE (withLayout (stereo, stereo));
    EXPECT_FALSE (withLayout (mono, stereo));
    EXPECT_FALSE (withLayout (stereo, mono));
    EXPECT_EQ (instance->getMainBusNumOutputChannels(), 2);

    prepare (*instance, 48000.0, 700);
    const auto stereoLatency = instance->getLatencySamples();

    for (const auto& set : { mono, stereo, mono })
    {
        SCOPED_TRACE (set.getDescription());
        instance->releaseResources();
        ASSERT_TRUE (withLayout (set, set));
        prepare (*instance, 48000.0, 700);
        EXPECT_EQ (instance->getLatencySamples(), stereoLatency);

        juce::AudioBuffer<float> view (scratch.getArrayOfWritePointers(), set.size(), largestBlock);
        const auto peak = render (*instance, view, Input::noise, 9000, [&] { return 1 + random.nextInt (700); }, random);
        ASSERT_TRUE (std::isfinite (peak));
        EXPECT_GT (peak, 0.01f);
        EXPECT_LE (peak, defaultSettingsBound);
    }

    // Buses switched off: the host may then send any number of channels, or
    // none; the plug-in must neither crash nor write non-finite samples.
    instance->releaseResources();
    ASSERT_TRUE (withLayout (stereo, stereo));
    const auto disabledAccepted = withLayout (juce::AudioChannelSet::disabled(), juce::AudioChannelSet::disabled());
    prepare (*instance, 48000.0, 700);
    {
        juce::AudioBuffer<float> view (scratch.getArrayOfWritePointers(), disabledAccepted ? 0 : 2, 256);
        juce::MidiBuffer midi;
        for (int block = 0; block < 20; ++block)
        {
            fill (scratch, 256, Input::noise, random);
            instance->processBlock (view, midi);
        }
        EXPECT_TRUE (std::isfinite (peakOf (scratch, 256)));
    }

    instance->releaseResources();
    ASSERT_TRUE (withLayout (stereo, stereo));
    prepare (*instance, 48000.0, 700);
    const auto peak = render (*instance, scratch, Input::noise, 9000, [&] { return 256; }, random);
    ASSERT_TRUE (std::isfinite (peak));
    EXPECT_GT (peak, 0.01f);
    EXPECT_EQ (instance->getLatencySamples(), stereoLatency);
}

TEST (AudioStress, HostBypassPassesTheInputDelayedByTheUnchangedLatency)
{
    auto instance = loadPlugin();
    ASSERT_NE (instance, nullptr);
    auto* hostBypass = instance->getBypassParameter();
    ASSERT_NE (hostBypass, nullptr);

    for (const auto rate : { 44100.0, 96000.0 })
    {
        SCOPED_TRACE (rate);
        hostBypass->setValueNotifyingHost (0.0f);
        prepare (*instance, rate, 512);
        const auto latency = instance->getLatencySamples();
        ASSERT_GT (latency, 0);

        // The host switches its bypass on between blocks, and prepares again
        // with it on: the latency must not change, or its delay compensation
        // would move the track.
        hostBypass->setValueNotifyingHost (1.0f);
        prepare (*instance, rate, 512);
        EXPECT_EQ (instance->getLatencySamples(), latency);

        juce::Random random (6);
        const int length = 8192;
        juce::AudioBuffer<float> input (2, length), output (2, length);
        fill (input, length, Input::noise, random);
        output.makeCopyOf (input);

        juce::MidiBuffer midi;
        for (int start = 0; start < length; start += 256)
        {
            juce::AudioBuffer<float> view (output.getArrayOfWritePointers(), 2, start, 256);
            instance->processBlock (view, midi);
        }

        // The dry path alone, sample for sample.
        float worst = 0.0f;
        for (int c = 0; c < 2; ++c)
            for (int i = latency; i < length; ++i)
                worst = std::max (worst, std::abs (output.getSample (c, i) - input.getSample (c, i - latency)));
        EXPECT_EQ (worst, 0.0f);

        // And off again: processed audio, not the dry signal, and still finite.
        hostBypass->setValueNotifyingHost (0.0f);
        output.makeCopyOf (input);
        for (int start = 0; start < length; start += 256)
        {
            juce::AudioBuffer<float> view (output.getArrayOfWritePointers(), 2, start, 256);
            instance->processBlock (view, midi);
        }
        ASSERT_TRUE (std::isfinite (peakOf (output, length)));
        float difference = 0.0f;
        for (int i = length / 2; i < length; ++i)
            difference = std::max (difference, std::abs (output.getSample (0, i) - input.getSample (0, i - latency)));
        EXPECT_GT (difference, 0.01f);
        EXPECT_EQ (instance->getLatencySamples(), latency);
    }
}

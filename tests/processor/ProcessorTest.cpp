/*
 * Pins down how VoiceProcessor behaves towards a host: identity, bus layouts, latency, parameters,
 * bypass and reset. Each test builds its own processors, so no state passes from one test to the
 * next. Parameter values are seen three ways, as the normalised 0..1 value of the parameter
 * object, as the plain value that raw() loads, and as a field of the settings() snapshot. Tests
 * that render audio call prepareToPlay first, let the processor overwrite the buffer, and then
 * compare exact samples, either with the input or with a second run.
 */
#include "Processor.h"

#include <gtest/gtest.h>

namespace
{
using Set = juce::AudioChannelSet;

// Builds one bus each way. A disabled set still adds a bus, one without channels, so the bus
// counts match the processor's and the decision falls to its own layout rule.
juce::AudioProcessor::BusesLayout layoutOf (const Set& in, const Set& out)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (in);
    layout.outputBuses.add (out);
    return layout;
}

// Gives the value in the parameter's own units, such as 35 for drive, not 0.35. The id must exist,
// because the pointer is dereferenced unchecked.
float raw (VoiceProcessor& p, const char* id) { return p.parameters.getRawParameterValue (id)->load(); }
} // namespace

TEST (Processor, Identity)
{
    VoiceProcessor p;
    EXPECT_EQ (p.getName(), juce::String ("Quillarex"));
    EXPECT_EQ (p.getTailLengthSeconds(), 0.5);
    EXPECT_FALSE (p.acceptsMidi());
    EXPECT_FALSE (p.producesMidi());
    EXPECT_EQ (p.getNumPrograms(), 4);
    EXPECT_EQ (p.getCurrentProgram(), 0);
    EXPECT_EQ (p.getBus (true, 0)->getName(), juce::String ("Input"));
    EXPECT_EQ (p.getBus (false, 0)->getName(), juce::String ("Output"));
    EXPECT_EQ (p.getMainBusNumInputChannels(), 2);
    EXPECT_STREQ (JucePlugin_Name, "Quillarex");
    EXPECT_STREQ (JucePlugin_Manufacturer, "Fennoquart");
    EXPECT_STREQ (JucePlugin_VersionString, "1.0.0");
    EXPECT_STREQ (JucePlugin_Vst3Category, "Fx|Dynamics|EQ");
}

TEST (Processor, AcceptsOnlyEqualMonoOrStereoLayouts)
{
    struct Case { Set in, out; bool accepted; };
    const Case cases[] {
        { Set::mono(), Set::mono(), true },
        { Set::stereo(), Set::stereo(), true },
        { Set::mono(), Set::stereo(), false },
        { Set::stereo(), Set::mono(), false },
        { Set::create5point1(), Set::create5point1(), false },
        { Set::disabled(), Set::stereo(), false },
        { Set::stereo(), Set::disabled(), false },
        { Set::disabled(), Set::disabled(), false },
    };

    VoiceProcessor p;
    for (const auto& c : cases)
        EXPECT_EQ (p.checkBusesLayoutSupported (layoutOf (c.in, c.out)), c.accepted)
            << c.in.getDescription() << " -> " << c.out.getDescription();
}

TEST (Processor, ReportsTheEngineLatencyOnEveryPrepare)
{
    // One instance goes through all three rates, so a later prepare has to work on top of an
    // earlier one.
    VoiceProcessor p;
    for (double rate : { 44100.0, 96000.0, 48000.0 })
    {
        p.prepareToPlay (rate, 256);
        // The expected latency comes from a separate JUCE oversampler instead of a fixed number.
        // Its second argument is an exponent, so 2 means 2^2 = 4 times oversampling, and the last
        // flag asks for a whole-sample latency. These arguments must match the engine's setup, or
        // the comparison fails.
        juce::dsp::Oversampling<float> reference (2, 2, juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, true, true);
        reference.initProcessing (256);
        EXPECT_EQ (p.getLatencySamples(), juce::roundToInt (reference.getLatencyInSamples()));
        // Rules out a match in which both sides report zero.
        EXPECT_GT (p.getLatencySamples(), 0);
    }
}

TEST (Processor, ParameterTable)
{
    // Numbers are in plain units. For a choice they are indices: bodyFreq runs 0..6 over seven
    // entries, and its default 4 is "120 Hz". Entries are joined with "|", and the field stays
    // empty for anything that isn't a choice.
    struct Row { const char* id; const char* name; float min, max, step, def; const char* label; const char* defaultText; const char* choices; };
    const Row rows[] {
        { "preOn", "Preamp enabled", 0, 1, 1, 1, "", "On", "" },
        { "preMode", "Preamp character", 0, 2, 1, 0, "", "Warm", "Warm|Bite|Clean" },
        { "drive", "Preamp drive", 0, 100, 0.1f, 35, "%", "35.0", "" },
        { "tapeOn", "Tape enabled", 0, 1, 1, 1, "", "On", "" },
        { "tape", "Tape amount", 0, 100, 0.1f, 35, "%", "35.0", "" },
        { "compOn", "Compressor enabled", 0, 1, 1, 1, "", "On", "" },
        { "compMode", "Compressor mode", 0, 2, 1, 2, "", "Series", "FET|Opto|Series" },
        { "comp", "Compression", 0, 100, 0.1f, 30, "%", "30.0", "" },
        { "makeup", "Compressor makeup", 0, 12, 0.1f, 0, "dB", "0.0", "" },
        { "toneOn", "Tone enabled", 0, 1, 1, 1, "", "On", "" },
        { "hpf", "High-pass", 0, 300, 1, 70, "Hz", "70", "" },
        { "body", "Body", -12, 12, 0.1f, 0, "dB", "0.0", "" },
        { "clarity", "Clarity", -12, 12, 0.1f, 0, "dB", "0.0", "" },
        { "top", "Top shelf", -12, 18, 0.1f, 0, "dB", "0.0", "" },
        { "dsOn", "De-esser enabled", 0, 1, 1, 1, "", "On", "" },
        { "dsMode", "De-esser mode", 0, 1, 1, 0, "", "Split band", "Split band|Broadband" },
        { "ds", "De-essing", 0, 100, 0.1f, 35, "%", "35.0", "" },
        { "dsFreq", "Sibilance frequency", 3500, 9000, 10, 5500, "Hz", "5500", "" },
        { "airOn", "Air enabled", 0, 1, 1, 1, "", "On", "" },
        { "airMode", "Air character", 0, 1, 1, 1, "", "Silk", "Open|Silk" },
        { "air", "Air lift", 0, 300, 0.1f, 100, "%", "100.0", "" },
        { "input", "Input trim", -18, 18, 0.1f, 0, "dB", "0.0", "" },
        { "output", "Output trim", -24, 12, 0.1f, 0, "dB", "0.0", "" },
        { "mix", "Mix", 0, 100, 0.1f, 100, "%", "100.0", "" },
        { "bypass", "Global bypass", 0, 1, 1, 0, "", "Off", "" },
        { "dsListen", "Hear removed sibilance", 0, 1, 1, 0, "", "Off", "" },
        { "bodyFreq", "Body frequency", 0, 6, 1, 4, "", "120 Hz", "20 Hz|30 Hz|60 Hz|100 Hz|120 Hz|200 Hz|400 Hz" },
        { "clarityFreq", "Clarity frequency", 0, 5, 1, 3, "", "3 kHz", "800 Hz|1.5 kHz|2 kHz|3 kHz|4 kHz|5 kHz" },
        { "topFreq", "Top frequency", 0, 7, 1, 4, "", "10 kHz", "3 kHz|4 kHz|5 kHz|8 kHz|10 kHz|12 kHz|16 kHz|20 kHz" },
    };

    VoiceProcessor p;
    const auto& list = p.getParameters();
    // Rows are matched to parameters by position, so order counts as well as content. A new
    // parameter needs a row at the same place and a new count both here and in the loop.
    ASSERT_EQ (list.size(), 29);

    for (int i = 0; i < 29; ++i)
    {
        const auto& row = rows[i];
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (list[i]);
        ASSERT_NE (parameter, nullptr);
        SCOPED_TRACE (row.id);
        EXPECT_EQ (parameter->getParameterID(), juce::String (row.id));
        EXPECT_EQ (parameter->getName (100), juce::String (row.name));
        EXPECT_EQ (parameter->getVersionHint(), 1);
        EXPECT_EQ (parameter->getLabel(), juce::String (row.label));
        const auto& range = parameter->getNormalisableRange();
        EXPECT_EQ (range.start, row.min);
        EXPECT_EQ (range.end, row.max);
        EXPECT_FLOAT_EQ (range.interval, row.step);
        EXPECT_EQ (range.skew, 1.0f);
        EXPECT_EQ (raw (p, row.id), row.def);
        EXPECT_EQ (parameter->getCurrentValueAsText(), juce::String (row.defaultText));
        EXPECT_TRUE (parameter->isAutomatable());
        EXPECT_FALSE (parameter->isMetaParameter());
        EXPECT_EQ (parameter->getCategory(), juce::AudioProcessorParameter::genericParameter);

        // Range alone can't tell a switch from a two-way choice: dsMode and airMode also run 0..1
        // in steps of 1, and only their choice text sets them apart.
        const bool isSwitch = row.max == 1 && row.step == 1 && juce::String (row.choices).isEmpty();
        EXPECT_EQ (dynamic_cast<StableBool*> (parameter) != nullptr, isSwitch);
        if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (parameter))
            EXPECT_EQ (choice->choices.joinIntoString ("|"), juce::String (row.choices));
        else
            EXPECT_STREQ (row.choices, "");
    }
}

TEST (Processor, SwitchesReadExactlyZeroOrOne)
{
    VoiceProcessor p;
    auto* bypass = p.parameters.getParameter ("bypass");
    struct Case { float stored, reads; };
    // The halfway value 0.5 counts as on, and NaN must read as off.
    for (const auto& c : { Case { 0.3f, 0.0f }, Case { 0.5f, 1.0f }, Case { 0.7f, 1.0f }, Case { 0.0f, 0.0f },
                           Case { std::numeric_limits<float>::quiet_NaN(), 0.0f } })
    {
        bypass->setValueNotifyingHost (c.stored);
        EXPECT_EQ (bypass->getValue(), c.reads) << c.stored;
        EXPECT_EQ (raw (p, "bypass"), c.reads) << c.stored;
        EXPECT_EQ (p.settings().bypass, c.reads > 0.5f);
    }
}

TEST (Processor, DefaultSnapshotIsTheDefaultRecord)
{
    VoiceProcessor p;
    const auto s = p.settings();
    const voice::Settings d;
    // Comparing whole records means a field added to voice::Settings is covered without a change
    // here.
    EXPECT_EQ (0, std::memcmp (&s, &d, sizeof (s)));
    // Literal values catch a change made to both records at once. They agree with default indices
    // 4, 3 and 4 in the parameter table.
    EXPECT_EQ (s.bodyFreq, 120.0f);
    EXPECT_EQ (s.clarityFreq, 3000.0f);
    EXPECT_EQ (s.topFreq, 10000.0f);
}

TEST (Processor, FrequencyChoicesLookUpTheirTablesWithClamping)
{
    struct Case { const char* id; float rawIndex; float hz; };
    // Fractions are cut, not rounded: 3.9 reads entry 3, 100 Hz, and 6.99 reads entry 6, 16000 Hz.
    // Values beyond either end take the nearest entry, infinity the last and NaN the first.
    const Case cases[] {
        { "bodyFreq", 0, 20 }, { "bodyFreq", 6, 400 }, { "bodyFreq", 3.9f, 100 },
        { "bodyFreq", -2, 20 }, { "bodyFreq", 40, 400 }, { "bodyFreq", std::numeric_limits<float>::quiet_NaN(), 20 },
        { "bodyFreq", std::numeric_limits<float>::infinity(), 400 },
        { "clarityFreq", 0, 800 }, { "clarityFreq", 1, 1500 }, { "clarityFreq", 5, 5000 }, { "clarityFreq", 9, 5000 },
        { "topFreq", 0, 3000 }, { "topFreq", 7, 20000 }, { "topFreq", 6.99f, 16000 }, { "topFreq", -0.5f, 3000 },
    };

    for (const auto& c : cases)
    {
        VoiceProcessor p;
        // Writing straight to the atomic skips the parameter's own snapping and limits, so
        // settings() itself meets the odd index.
        p.parameters.getRawParameterValue (c.id)->store (c.rawIndex);
        const auto s = p.settings();
        const float hz = juce::String (c.id) == "bodyFreq" ? s.bodyFreq : juce::String (c.id) == "clarityFreq" ? s.clarityFreq : s.topFreq;
        EXPECT_EQ (hz, c.hz) << c.id << " " << c.rawIndex;
    }
}

TEST (Processor, SetTakesPlainValuesAndIgnoresUnknownIds)
{
    VoiceProcessor p;
    p.set ("drive", 62.5f);
    // Shows that the value is plain: a normalised 1.0 would select index 2, not 1.
    p.set ("compMode", 1.0f);
    p.set ("dsListen", 1.0f);
    p.set ("hpf", 0.0f);
    EXPECT_FLOAT_EQ (raw (p, "drive"), 62.5f);
    EXPECT_EQ (raw (p, "compMode"), 1.0f);
    EXPECT_EQ (raw (p, "dsListen"), 1.0f);
    EXPECT_EQ (raw (p, "hpf"), 0.0f);

    juce::Array<float> before;
    for (auto* parameter : p.getParameters())
        before.add (parameter->getValue());
    p.set ("nonexistent", 1.0f);
    p.set ("", 0.5f);
    for (int i = 0; i < before.size(); ++i)
        EXPECT_EQ (p.getParameters()[i]->getValue(), before[i]);
}

TEST (Processor, HostBypassStillRunsTheEngineAndPublishesMeters)
{
    VoiceProcessor p;
    p.prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> buffer (2, 512);
    for (int i = 0; i < 512; ++i)
        buffer.setSample (0, i, 0.5f), buffer.setSample (1, i, -0.25f);

    juce::MidiBuffer midi;
    p.processBlockBypassed (buffer, midi);
    EXPECT_FLOAT_EQ (p.inputPeak.load(), 0.5f);
    EXPECT_EQ (p.compReduction.load(), 0.0f);
    EXPECT_EQ (buffer.getSample (0, 0), 0.0f); // delayed by the latency
    // A full-scale-exact 0.5 at the last sample shows that the dry signal passes unchanged and
    // that the latency is shorter than this block.
    EXPECT_EQ (buffer.getSample (0, 511), 0.5f);
}

// A host's reset (the framework calls it when the host stops processing, as
// before an export) must leave nothing of what was played before: the
// compressor's slow memory, filters, ramps and the dry delay start afresh.
TEST (Processor, AResetInstanceRendersAsAFreshOne)
{
    const auto render = [] (bool playFirst)
    {
        VoiceProcessor p;
        p.prepareToPlay (48000.0, 512);
        // Chosen before the noise and not again after the reset, so reset() must also leave the
        // parameter values alone.
        p.setCurrentProgram (3);
        juce::MidiBuffer midi;
        // A fixed seed keeps the noise, which spans about -0.9 to 0.9, the same on each run.
        juce::Random random (11);
        juce::AudioBuffer<float> buffer (2, 512);
        if (playFirst)
        {
            for (int block = 0; block < 200; ++block)
            {
                // Refilled for each block, because processBlock leaves its output in the same
                // buffer.
                for (int c = 0; c < 2; ++c)
                    for (int i = 0; i < 512; ++i)
                        buffer.setSample (c, i, 1.8f * (random.nextFloat() - 0.5f));
                p.processBlock (buffer, midi);
            }
            p.reset();
        }

        std::vector<float> out;
        for (int block = 0; block < 40; ++block)
        {
            // The phase counts on across blocks, so the sine has no jump at a block edge.
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < 512; ++i)
                    buffer.setSample (c, i, 0.5f * std::sin (0.031f * (float) (block * 512 + i)) * (c == 0 ? 1.0f : 0.7f));
            p.processBlock (buffer, midi);
            // Samples are stored block by block, left before right: index 1000 is sample 488 of
            // the right channel in block 0.
            for (int c = 0; c < 2; ++c)
                out.insert (out.end(), buffer.getReadPointer (c), buffer.getReadPointer (c) + 512);
        }
        return out;
    };

    const auto fresh = render (false);
    const auto reset = render (true);
    ASSERT_EQ (fresh.size(), reset.size());
    // Equality is exact, so even a faint remainder of the noise fails, and the assertion stops at
    // the first differing sample.
    for (size_t i = 0; i < fresh.size(); ++i)
        ASSERT_EQ (fresh[i], reset[i]) << "sample " << i;
}

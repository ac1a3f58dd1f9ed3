/*
 * Builds the framework's parameter objects from the table, and turns their current raw values into
 * one plain settings struct whenever a block is processed. Switches become booleans, the three
 * stepped frequency choices become hertz, and the rest pass through as they are. The layout needs
 * only the table, while the snapshot relies on the raw value pointers that the constructor caches.
 */
#include "ChoiceFrequencies.h"
#include "StableBool.h"
#include "VoiceProcessor.h"

juce::AudioProcessorValueTreeState::ParameterLayout VoiceProcessor::layout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout result;

    auto addSwitch = [&result] (const param::Info& p)
    {
        // The 1 is the framework's version hint for the parameter, not part of its ID.
        result.add (std::make_unique<StableBool> (juce::ParameterID { p.id, 1 }, p.name, p.defaultValue > 0.5f));
    };

    auto addContinuous = [&result] (const param::Info& p)
    {
        // The range snaps to steps counted from the minimum: from 3500 in steps of 10, 5504
        // becomes 5500.
        result.add (std::make_unique<juce::AudioParameterFloat> (
            juce::ParameterID { p.id, 1 }, p.name,
            juce::NormalisableRange<float> (p.minimum, p.maximum, p.step), p.defaultValue,
            juce::AudioParameterFloatAttributes().withLabel (p.label)));
    };

    auto addChoice = [&result] (const param::Info& p)
    {
        // Splitting "FET|Opto|Series" at the bar gives the options 0, 1 and 2, so the default 2
        // selects Series.
        result.add (std::make_unique<juce::AudioParameterChoice> (
            juce::ParameterID { p.id, 1 }, p.name,
            juce::StringArray::fromTokens (p.choices, "|", ""), (int) p.defaultValue));
    };

    for (const auto& p : param::table)
    {
        switch (p.kind)
        {
            case param::Kind::toggle:     addSwitch (p); break;
            case param::Kind::continuous: addContinuous (p); break;
            case param::Kind::choice:     addChoice (p); break;
        }
    }

    return result;
}

namespace
{
// The frequency of a stepped choice at its raw index.
template <size_t size>
float lookUp (const std::array<float, size>& table, float rawIndex)
{
    // Truncate toward zero; anything below the first index (or not a number) is the first entry.
    const float truncated = std::trunc (rawIndex);
    // The test is negated because a comparison with NaN is false; written as "truncated <= 0" it
    // would let NaN through to the cast below.
    if (! (truncated > 0.0f))
        return table[0];
    // The limit is applied while still in float, since converting a float too large for the
    // integer type is undefined. With the seven body frequencies, 4.9 truncates to 4 and gives 120
    // Hz, and 9 is held at 6 and gives 400 Hz.
    return table[(size_t) std::min (truncated, (float) (size - 1))];
}
} // namespace

voice::Settings VoiceProcessor::settings() const
{
    // Computed during compilation, so a block pays for a lookup and never for parsing text.
    static constexpr auto lows = param::choiceFrequencies<param::bodyFreq>();
    static constexpr auto mids = param::choiceFrequencies<param::clarityFreq>();
    static constexpr auto highs = param::choiceFrequencies<param::topFreq>();

    // Each load is atomic by itself but the loop is not, so a change arriving midway can show up
    // in the later values alone.
    float raw[param::count];
    for (size_t i = 0; i < param::count; ++i)
        raw[i] = rawValues[i]->load();

    auto on = [&raw] (param::Index i) { return raw[i] > 0.5f; };

    voice::Settings s;
    s.preOn = on (param::preOn);
    s.tapeOn = on (param::tapeOn);
    s.compOn = on (param::compOn);
    s.toneOn = on (param::toneOn);
    s.dsOn = on (param::dsOn);
    s.airOn = on (param::airOn);
    s.bypass = on (param::bypass);
    s.dsListen = on (param::dsListen);
    // Mode choices stay option indices, unlike the frequency choices at the end.
    s.preMode = raw[param::preMode];
    s.drive = raw[param::drive];
    s.tape = raw[param::tape];
    s.compMode = raw[param::compMode];
    s.comp = raw[param::comp];
    s.makeup = raw[param::makeup];
    s.hpf = raw[param::hpf];
    s.body = raw[param::body];
    s.clarity = raw[param::clarity];
    s.top = raw[param::top];
    s.dsMode = raw[param::dsMode];
    s.ds = raw[param::ds];
    s.dsFreq = raw[param::dsFreq];
    s.airMode = raw[param::airMode];
    s.air = raw[param::air];
    s.input = raw[param::input];
    s.output = raw[param::output];
    s.mix = raw[param::mix];
    s.bodyFreq = lookUp (lows, raw[param::bodyFreq]);
    s.clarityFreq = lookUp (mids, raw[param::clarityFreq]);
    s.topFreq = lookUp (highs, raw[param::topFreq]);
    return s;
}

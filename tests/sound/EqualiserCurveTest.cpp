#include "DefinedResponses.h"
#include "MeasuredCurves.h"

#include <gtest/gtest.h>

namespace
{
// A swept float chain measures to within 1e-4 dB of its filters; a band at the
// wrong frequency choice, a gain scaled wrongly or a section left out misses
// by far more than this.
constexpr double toleranceDb = 0.02;

struct BandCurves
{
    const char* table;
    double defined::ToneSettings::*gain;
    double defined::ToneSettings::*frequency;
};

// "3000 Hz +18 dB" → frequency 3000, gain 18.
defined::ToneSettings settingsFromHeading (const BandCurves& band, const juce::String& heading)
{
    defined::ToneSettings settings;
    settings.*(band.frequency) = heading.upToFirstOccurrenceOf (" Hz", false, false).getDoubleValue();
    settings.*(band.gain) = heading.fromFirstOccurrenceOf ("Hz ", false, false).upToFirstOccurrenceOf (" dB", false, false).getDoubleValue();
    return settings;
}
} // namespace

// Every band at every switched frequency at both ends of its knob, and across
// the knob at its default frequency, from 20 Hz to 20 kHz.
TEST (EqualiserCurves, EveryBandMatchesItsFiltersAtEverySwitchedFrequencyAndGain)
{
    const auto tables = measure ("eq");
    const std::vector<BandCurves> bands {
        { "top", &defined::ToneSettings::topDb, &defined::ToneSettings::topHz },
        { "clarity", &defined::ToneSettings::clarityDb, &defined::ToneSettings::clarityHz },
        { "body", &defined::ToneSettings::bodyDb, &defined::ToneSettings::bodyHz },
    };
    int curvesChecked = 0;

    for (const auto& band : bands)
        for (const auto* kind : { "-frequencies", "-gains" })
        {
            const auto name = juce::String ("eq-") + band.table + kind;
            ASSERT_EQ (tables.count (name), 1u) << name;
            const auto& table = tables.at (name);

            for (const auto& heading : table.headings)
            {
                const auto settings = settingsFromHeading (band, heading);
                const auto& measured = table.curve (heading);
                ++curvesChecked;

                for (size_t i = 0; i < table.x.size(); ++i)
                    ASSERT_NEAR (measured[i], defined::equaliserGain (settings, table.x[i]), toleranceDb)
                        << band.table << " " << heading << " at " << table.x[i] << " Hz";
            }
        }

    // 8 + 6 + 7 switched frequencies at two gains, and 5 + 4 + 4 gains.
    EXPECT_EQ (curvesChecked, 55);
}

TEST (EqualiserCurves, HighPassIsThreeDecibelsDownAtItsSettingAndSwitchesOutAtZero)
{
    const auto tables = measure ("hpf");
    const auto& table = tables.at ("hpf");

    for (const auto setting : { 20, 40, 70, 100, 150, 200, 300 })
    {
        const auto& measured = table.curve (juce::String (setting) + " Hz");
        EXPECT_NEAR (risingCrossing (table.x, measured, -3.0), setting, 0.005 * setting) << setting << " Hz";

        defined::ToneSettings settings;
        settings.highPassHz = setting;

        for (size_t i = 0; i < table.x.size(); ++i)
            ASSERT_NEAR (measured[i], defined::equaliserGain (settings, table.x[i]), toleranceDb) << setting << " Hz at " << table.x[i];
    }

    for (const auto gain : table.curve ("0 Hz"))
        ASSERT_NEAR (gain, 0.0, 1.0e-4);
}

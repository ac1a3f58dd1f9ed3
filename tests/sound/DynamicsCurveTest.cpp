#include "DefinedResponses.h"
#include "MeasuredCurves.h"

#include <gtest/gtest.h>

#include <cmath>

// The compressor's static curve for every model and amount, through the
// threshold, the knee and the ratio: a square wave sets the level exactly.
TEST (DynamicsCurves, CompressorStaticCurvesPassThroughTheirThresholdAndRatioPoints)
{
    const auto tables = measure ("comp-static");
    const auto& table = tables.at ("comp-static");
    const std::vector<std::pair<const char*, defined::CompressorModel>> models {
        { "FET", defined::CompressorModel::fet },
        { "Opto", defined::CompressorModel::opto },
        { "Series", defined::CompressorModel::series },
    };

    for (const auto& [name, model] : models)
        for (const auto amount : { 25, 50, 75, 100 })
        {
            const auto& measured = table.curve (juce::String (name) + " " + juce::String (amount) + "%");

            for (size_t i = 0; i < table.x.size(); ++i)
                ASSERT_NEAR (measured[i], defined::compressorOutput (model, amount / 100.0, table.x[i]), 0.02)
                    << name << " " << amount << "% at " << table.x[i] << " dBFS";
        }

    // The one point every description of it quotes: FET at 100 % takes a
    // full-scale input down by 31.5 dB.
    EXPECT_NEAR (table.curve ("FET 100%").back(), -31.5, 0.02);
}

TEST (DynamicsCurves, DeEsserTakesWhatItsBandShareCallsFor)
{
    const auto tables = measure ("deesser");

    for (const auto broadband : { false, true })
    {
        const auto& table = tables.at (broadband ? "deesser-broadband" : "deesser-split");

        for (const auto amount : { 25, 50, 75, 100 })
        {
            const auto& measured = table.curve (juce::String (amount) + "%");

            for (size_t i = 0; i < table.x.size(); ++i)
                ASSERT_NEAR (measured[i], defined::deEsserGain (broadband, amount / 100.0, table.x[i], -20.0), 0.05)
                    << (broadband ? "broadband " : "split band ") << amount << "% at " << table.x[i] << " Hz";
        }
    }

    // The listen switch plays what was taken away, where anything was.
    const auto& listen = tables.at ("deesser-listen");

    for (const auto broadband : { false, true })
        for (const auto amount : { 35, 100 })
        {
            const auto& measured = listen.curve ((broadband ? "Broadband " : "Split band ") + juce::String (amount) + "%");

            for (size_t i = 0; i < listen.x.size(); ++i)
            {
                const auto expected = defined::deEsserGain (broadband, amount / 100.0, listen.x[i], -20.0, true);

                if (expected > -60.0)
                    ASSERT_NEAR (measured[i], expected, 0.1) << "listen " << amount << "% at " << listen.x[i] << " Hz";
                else
                    ASSERT_LT (measured[i], -60.0) << "listen " << amount << "% at " << listen.x[i] << " Hz";
            }
        }
}

// Full boost while quiet, none when loud, a straight line in between.
TEST (DynamicsCurves, AirBandBoostFollowsTheLevel)
{
    const auto tables = measure ("air");
    const auto& byLevel = tables.at ("air-level");

    for (const auto silk : { false, true })
        for (const auto amount : { 100, 300 })
        {
            const auto& measured = byLevel.curve (juce::String (silk ? "Silk " : "Open ") + juce::String (amount) + "%");

            for (size_t i = 0; i < byLevel.x.size(); ++i)
                ASSERT_NEAR (measured[i], defined::airGain (silk, amount / 100.0, 16000.0, byLevel.x[i]), 0.05)
                    << (silk ? "Silk " : "Open ") << amount << "% at " << byLevel.x[i] << " dBFS";

            EXPECT_GT (measured.front(), 1.0);
            EXPECT_NEAR (measured.back(), 0.0, 0.01);
        }

    for (const auto silk : { false, true })
    {
        const auto& shape = tables.at (silk ? "air-response-silk" : "air-response-open");

        for (const auto level : { -50, -35, -25, -15 })
        {
            const auto& measured = shape.curve (juce::String (level) + " dBFS");

            for (size_t i = 0; i < shape.x.size(); ++i)
                ASSERT_NEAR (measured[i], defined::airGain (silk, 1.0, shape.x[i], level), 0.05)
                    << (silk ? "Silk" : "Open") << " at " << level << " dBFS, " << shape.x[i] << " Hz";
        }
    }
}

// Attack and release of every model: the whole measured gain trace follows
// the defined ballistics, the Opto's release lengthened by the reduction it held.
TEST (DynamicsCurves, CompressorGainOverTimeFollowsEachModelsBallistics)
{
    const auto tables = measure ("comp-timing");
    const auto& table = tables.at ("comp-timing");

    // The measured signal: -40 dBFS for 0.5 s, -10 dBFS from 0 ms to 1000 ms, then -40 dBFS.
    const auto sampleAt = [] (double milliseconds) { return static_cast<size_t> (std::lround ((milliseconds / 1000.0 + 0.5) * defined::sampleRate)); };
    std::vector<double> levels (sampleAt (table.x.back()) + 1, -40.0);

    for (auto i = sampleAt (0.0); i < sampleAt (1000.0); ++i)
        levels[i] = -10.0;

    const std::vector<std::pair<const char*, defined::CompressorModel>> models {
        { "FET", defined::CompressorModel::fet },
        { "Opto", defined::CompressorModel::opto },
        { "Series", defined::CompressorModel::series },
    };

    for (const auto& [name, model] : models)
    {
        const auto expected = defined::compressorGainOverTime (model, 0.5, levels);
        const auto& measured = table.curve (name);

        for (size_t i = 0; i < table.x.size(); ++i)
            ASSERT_NEAR (measured[i], expected[sampleAt (table.x[i])], 0.02) << name << " at " << table.x[i] << " ms";
    }
}

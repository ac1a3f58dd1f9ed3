/*
 * Runs one parameterised test per scenario, which either writes the scenario's recording or checks
 * fresh renders against it. Both paths walk the same 24 combinations of three rates, two layouts
 * and four block sizes. Comparison uses the stored samples with a tolerance and, separately, a
 * fingerprint over the whole output. Only a difference beyond tolerance fails by default, while a
 * changed fingerprint is counted and reported in a note. A further test keeps the data folder and
 * the scenario list in step.
 */
#include "GoldenFile.h"
#include "GoldenScenarios.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iomanip>
#include <set>
#include <sstream>

// Renders every scenario at every rate, layout and block size with the engine
// as built and compares with the recorded outputs, so that work on speed can
// show it changed nothing audible.
//
//   QUILLAREX_RECORD_GOLDEN=1  rewrite the recordings instead of comparing
//   QUILLAREX_GOLDEN_EXACT=1   also fail when an output is within tolerance
//                              but not bit-identical to its recording
namespace
{
// Every 13th sample is kept: odd, so over a render the kept samples fall on
// every position within the blocks of 64, 512 and 4096, and the data stays
// a few megabytes. The fingerprint covers the samples in between.
constexpr int recordStride = 13;

// Both limits are absolute differences in sample value, not relative to the signal.
// Render::saturating picks between them for the whole render.
constexpr float cleanTolerance = 2.0e-6f;     // filters and dynamics only
constexpr float saturatedTolerance = 1.0e-5f; // preamp or tape: tanh curves amplify rounding

// Unset, empty and "0" mean off; anything else means on, including "false".
bool flag (const char* name)
{
    const char* v = std::getenv (name);
    return v != nullptr && *v != '\0' && std::string (v) != "0";
}

// The scenario's name is both file stem and test name, so it must be unique and limited to
// letters, digits and underscores, as googletest requires.
std::string pathOf (const golden::Scenario& scenario)
{
    return std::string (QUILLAREX_GOLDEN_DATA) + "/" + scenario.name + ".qxg";
}

std::string describe (const golden::Scenario& scenario, double rate, int channels, int blockSize)
{
    std::ostringstream s;
    s << "scenario " << scenario.name << ", " << rate << " Hz, " << golden::layoutName (channels) << ", block " << blockSize;
    return s.str();
}

// Renders all combinations, folds repeated outputs into references and saves the result. A failed
// save is a fatal assertion, which leaves this function; the caller returns right after it in any
// case.
void record (const golden::Scenario& scenario)
{
    golden::Recording recording;
    recording.stride = recordStride;
    // Complete outputs, parallel to recording.entries. The entries keep only every 13th sample,
    // which is too little to decide whether two renders are equal.
    std::vector<std::vector<std::vector<float>>> outputs;
    int distinct = 0;
    float blockSizeSpread = 0.0f; // largest difference from the first block size's output
    size_t firstBlockSize = 0;

    for (double rate : golden::rates)
        for (int channels : golden::layouts)
            for (int blockSize : golden::blockSizes)
            {
                auto out = golden::render (scenario, rate, channels, blockSize).channels;
                golden::Entry e;
                e.rate = (int) rate;
                e.channels = channels;
                e.blockSize = blockSize;
                e.length = (int) out[0].size();
                e.fingerprint = golden::fingerprint (out);

                // Looks for an earlier equal output, and only among entries that hold samples
                // themselves, so a reference never points to another reference and withSamples()
                // needs a single step. If blocks of 64 and 512 both equal entry 0, both store 0.
                // The referring entry still has its own length and fingerprint.
                for (size_t k = 0; k < recording.entries.size() && e.sameAs < 0; ++k)
                {
                    const auto& other = recording.entries[k];
                    if (other.sameAs < 0 && other.rate == e.rate && other.channels == channels && outputs[k] == out)
                        e.sameAs = (int) k;
                }

                if (e.sameAs < 0)
                {
                    ++distinct;
                    for (const auto& channel : out)
                        e.samples.push_back (golden::everyNth (channel, recordStride));
                }

                // outputs.size() is the index this render is about to get, so it must be read
                // before the push_back below. The three later block sizes are then measured
                // against it; the spread is only printed, not saved.
                if (blockSize == golden::blockSizes[0])
                    firstBlockSize = outputs.size();
                else
                    for (size_t c = 0; c < out.size(); ++c)
                        for (size_t i = 0; i < out[c].size(); ++i)
                            blockSizeSpread = std::max (blockSizeSpread, std::abs (out[c][i] - outputs[firstBlockSize][c][i]));

                // Both vectors must grow together: the search above uses one index k for the two.
                recording.entries.push_back (std::move (e));
                outputs.push_back (std::move (out));
            }

    const auto path = pathOf (scenario);
    const auto error = golden::save (recording, path);
    ASSERT_TRUE (error.empty()) << error;
    std::cout << "recorded " << scenario.name << ": " << distinct << " distinct outputs of "
              << recording.entries.size() << " renders, " << std::filesystem::file_size (path)
              << " bytes; block sizes differ by up to " << blockSizeSpread << "\n";
}

// The parameter is an index into golden::scenarios(), from which both the test and its name are
// looked up.
class Golden : public testing::TestWithParam<size_t>
{
};

TEST_P (Golden, MatchesTheRecording)
{
    const auto& scenario = golden::scenarios()[GetParam()];
    if (flag ("QUILLAREX_RECORD_GOLDEN"))
        return record (scenario);

    golden::Recording recording;
    const auto error = golden::load (recording, pathOf (scenario));
    ASSERT_TRUE (error.empty()) << error << "\n(record with QUILLAREX_RECORD_GOLDEN=1, see tests/golden/README.md)";

    const bool exact = flag ("QUILLAREX_GOLDEN_EXACT");
    int renders = 0, bitIdentical = 0;
    float worstShareOfTolerance = 0.0f; // the margin left, for the note

    for (double rate : golden::rates)
        for (int channels : golden::layouts)
            for (int blockSize : golden::blockSizes)
            {
                const auto where = describe (scenario, rate, channels, blockSize);
                const auto* entry = recording.find ((int) rate, channels, blockSize);
                if (entry == nullptr)
                {
                    ADD_FAILURE() << where << ": not in the recording";
                    continue;
                }

                const auto actual = golden::render (scenario, rate, channels, blockSize);
                // A repeated output has no samples of its own, so they come from the entry it
                // refers to. Length and fingerprint are still read from entry.
                const auto& stored = recording.withSamples (*entry);
                // Must come before the sample loop, which indexes the render without a bounds
                // check. With 11025 samples and a stride of 13, the last kept sample is k = 848,
                // at index 11024.
                if (entry->length != (int) actual.channels[0].size())
                {
                    ADD_FAILURE() << where << ": recorded " << entry->length << " samples, rendered " << actual.channels[0].size();
                    continue;
                }

                // Counts only renders that were really compared, so a missing entry or wrong
                // length is not also reported as a lost bit-identity.
                ++renders;
                const float tolerance = actual.saturating ? saturatedTolerance : cleanTolerance;
                bool matched = true;

                for (int c = 0; c < channels && matched; ++c)
                {
                    const auto& expected = stored.samples[(size_t) c];
                    const auto& rendered = actual.channels[(size_t) c];
                    for (size_t k = 0; k < expected.size(); ++k)
                    {
                        // Uses the stride stored in the recording, so files recorded with another
                        // stride can still be compared.
                        const size_t i = k * (size_t) recording.stride;
                        const float difference = std::abs (rendered[i] - expected[k]);
                        // A NaN difference leaves the maximum as it was, because std::max keeps
                        // its first argument when the comparison is false.
                        worstShareOfTolerance = std::max (worstShareOfTolerance, difference / tolerance);
                        if (! (difference <= tolerance)) // also catches NaN
                        {
                            ADD_FAILURE() << std::setprecision (9) << where << ", channel " << c << ", sample " << i
                                          << ": expected " << expected[k] << ", actual " << rendered[i]
                                          << " (difference " << difference << ", tolerance " << tolerance
                                          << (actual.saturating ? ", saturating)" : ", no saturation)");
                            // Ends both loops, so a bad render gives one message, for its first
                            // deviating sample, instead of hundreds.
                            matched = false;
                            break;
                        }
                    }
                }

                // Covers the samples between the kept ones too, where this is the only check that
                // notices a change. In exact mode a render that already failed its tolerance is
                // not reported twice.
                if (golden::fingerprint (actual.channels) == entry->fingerprint)
                    ++bitIdentical;
                else if (exact && matched)
                    ADD_FAILURE() << where << ": within tolerance at the recorded samples, but not bit-identical";
            }

    // The share is relative to each render's own tolerance: a difference of 1e-6 counts as 50 %
    // against 2e-6 but 10 % against 1e-5.
    if (bitIdentical < renders && ! exact)
        std::cout << "note: " << scenario.name << ": " << renders - bitIdentical << " of " << renders
                  << " renders are within tolerance but not bit-identical to the recording; the largest difference is "
                  << std::setprecision (2) << 100.0f * worstShareOfTolerance << " % of its tolerance\n";
}

INSTANTIATE_TEST_SUITE_P (Scenarios, Golden, testing::Range ((size_t) 0, golden::scenarios().size()),
                          [] (const testing::TestParamInfo<size_t>& p) { return golden::scenarios()[p.param].name; });

// A renamed or removed scenario must not leave a recording nobody checks.
TEST (GoldenData, HoldsARecordingForEachScenarioAndNothingElse)
{
    // insert() reports false for a name already present; two scenarios with one name would write
    // to the same file. This check also runs while recording.
    std::set<std::string> expected, found;
    for (const auto& scenario : golden::scenarios())
        EXPECT_TRUE (expected.insert (scenario.name + ".qxg").second) << "two scenarios named " << scenario.name;

    for (const auto& file : std::filesystem::directory_iterator (QUILLAREX_GOLDEN_DATA))
        found.insert (file.path().filename().string());

    // While recording, the other tests are still writing the folder, so its contents are not
    // compared.
    if (flag ("QUILLAREX_RECORD_GOLDEN"))
        return;

    // Names in the first set but not in the second, joined into one string. Comparing that with ""
    // makes a failure print the offending names themselves.
    auto listOf = [] (const std::set<std::string>& names, const std::set<std::string>& without)
    {
        std::string list;
        for (const auto& name : names)
            if (without.count (name) == 0)
                list += " " + name;
        return list;
    };
    EXPECT_EQ (listOf (expected, found), "") << "scenarios without a recording";
    EXPECT_EQ (listOf (found, expected), "") << "files in data/ that belong to no scenario";
}
} // namespace

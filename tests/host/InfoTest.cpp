/*
 * Runs the built host's info, programs and --version commands and checks the text they print. A
 * test takes the captured stdout lines, picks out those with a given label such as "latency:", and
 * compares whole lines or single words with what is expected. The program list is the exception to
 * fixed text: it is built from a processor created inside the test. Tests share no state, since
 * each one starts its own child processes.
 */
#include "HostRunner.h"

#include "Processor.h"

#include <gtest/gtest.h>

namespace
{
juce::StringArray linesStartingWith (const juce::StringArray& lines, const juce::String& prefix)
{
    juce::StringArray found;

    for (const auto& line : lines)
        if (line.startsWith (prefix))
            found.add (line);

    return found;
}

// The word at `index` of each line, split at spaces.
juce::StringArray wordsAt (const juce::StringArray& lines, int index)
{
    // Gets one entry per line, so positions in the result match those in `lines`; a line with too
    // few words gives an empty string.
    juce::StringArray words;

    for (const auto& line : lines)
    {
        // Quoted text stays one token, and dropping empty tokens makes a run of spaces count as
        // one separator: `program:   0 "..."` has 0 at index 1, not 3.
        auto tokens = juce::StringArray::fromTokens (line, " ", "\"");
        tokens.removeEmptyStrings();
        words.add (tokens[index]);
    }

    return words;
}
} // namespace

TEST (HostInfo, ReportsTheIdentityAsTheHostSeesIt)
{
    const auto run = runHost ({ "info", bundlePath() });
    ASSERT_EQ (run.exitCode, 0) << run.err.joinIntoString ("\n");

    EXPECT_EQ (valueAfter (run.out, "name:"), "Quillarex");
    EXPECT_EQ (valueAfter (run.out, "vendor:"), "Fennoquart");
    EXPECT_EQ (valueAfter (run.out, "version:"), "1.0.0");
    EXPECT_EQ (valueAfter (run.out, "category:"), "Fx|Dynamics|EQ");
    EXPECT_EQ (valueAfter (run.out, "midi:"), "in no, out no");
    EXPECT_EQ (valueAfter (run.out, "tail:"), "0.5 s");
    // Array equality also fixes the order and the count, so an extra layout line fails.
    EXPECT_EQ (linesStartingWith (run.out, "layout:"),
               juce::StringArray ({ "layout:    mono accepted", "layout:    stereo accepted",
                                    "layout:    mono->stereo rejected", "layout:    stereo->mono rejected" }));
}

TEST (HostInfo, ReportsTheSamePositiveLatencyAtEveryRate)
{
    const auto run = runHost ({ "info", bundlePath() });
    ASSERT_EQ (run.exitCode, 0);

    const auto latencies = linesStartingWith (run.out, "latency:");
    // Stops here on a wrong count, because the checks below index three entries.
    ASSERT_EQ (latencies.size(), 3);
    EXPECT_EQ (wordsAt (latencies, 1), juce::StringArray ({ "44100", "48000", "96000" }));

    const auto samples = wordsAt (latencies, 3);
    EXPECT_GT (samples[0].getIntValue(), 0);
    // Equal to the first, which is above zero, so all three are positive. The latency is constant
    // in samples, not in time.
    EXPECT_EQ (samples[1], samples[0]);
    EXPECT_EQ (samples[2], samples[0]);
}

TEST (HostInfo, ListsThe29ParametersInHostOrderWithTheirTexts)
{
    const auto run = runHost ({ "info", bundlePath() });
    ASSERT_EQ (run.exitCode, 0);

    const auto parameters = linesStartingWith (run.out, "parameter:");
    EXPECT_EQ (wordsAt (parameters, 2),
               juce::StringArray ({ "preOn", "preMode", "drive", "tapeOn", "tape", "compOn", "compMode", "comp",
                                    "makeup", "toneOn", "hpf", "body", "clarity", "top", "dsOn", "dsMode", "ds",
                                    "dsFreq", "airOn", "airMode", "air", "input", "output", "mix", "bypass",
                                    "dsListen", "bodyFreq", "clarityFreq", "topFreq" }));

    // Matches a complete line, so number, spacing and default text all count. Numbering starts at
    // 1: drive is third in the list above.
    EXPECT_TRUE (parameters.contains (R"(parameter: 3 drive "Preamp drive" label "%" default "35.0")"));
    EXPECT_TRUE (parameters.contains (R"(parameter: 7 compMode "Compressor mode" label "" default "Series")"));
    EXPECT_TRUE (parameters.contains (R"(parameter: 18 dsFreq "Sibilance frequency" label "Hz" default "5500")"));
    EXPECT_TRUE (parameters.contains (R"(parameter: 25 bypass "Global bypass" label "" default "Off")"));
    EXPECT_TRUE (parameters.contains (R"(parameter: 29 topFreq "Top frequency" label "" default "10 kHz")"));
}

TEST (HostInfo, ListsTheFactoryProgramsAlsoOnTheirOwn)
{
    const auto info = runHost ({ "info", bundlePath() });
    const auto programs = runHost ({ "programs", bundlePath() });
    ASSERT_EQ (programs.exitCode, 0);

    VoiceProcessor reference;
    juce::StringArray expected;

    // Programs are numbered from 0, unlike the parameters.
    for (int index = 0; index < reference.getNumPrograms(); ++index)
        expected.add ("program:   " + juce::String (index) + " \"" + reference.getProgramName (index) + "\"");

    // The programs command must print nothing else, while info's output is filtered first.
    EXPECT_EQ (programs.out, expected);
    EXPECT_EQ (linesStartingWith (info.out, "program:"), expected);
}

TEST (HostInfo, VersionStatesTheLicence)
{
    const auto run = runHost ({ "--version" });
    ASSERT_EQ (run.exitCode, 0);
    EXPECT_EQ (run.out[0], "quillarex-host 1.0.0");
    EXPECT_TRUE (run.out.contains ("License GPL-3.0-or-later: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>."));
}

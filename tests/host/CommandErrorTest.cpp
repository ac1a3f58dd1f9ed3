/*
 * Runs the host program with command lines it must refuse and checks that each fails in the same
 * way: exit code 1, nothing on standard output, a single error line and no output file. The rows
 * of errorCases feed one parameterised test, which swaps the placeholders for real paths, runs the
 * command and looks for the row's text in the error line.
 */
#include "HostRunner.h"

#include <gtest/gtest.h>

namespace
{
// Placeholders replaced when a case runs.
const juce::String bundle = "<bundle>";
// The scratch paths are known only once a case runs, so the table holds these markers instead.
// They must stay above errorCases: such globals are initialised in the order they appear in a
// source file, and the table copies them while it is built.
const juce::String demo = "<demo>";
const juce::String output = "<out>";
const juce::String textFile = "<text>";

// Matching only a part of the message leaves the paths and the wording around it free to vary.
struct ErrorCase
{
    // Also becomes the test's suffix, so it must be unique in the table and made of letters,
    // digits or underscores.
    const char* name;
    juce::StringArray arguments;
    const char* message; // a part of the one-line message
};

// GoogleTest prints a failing parameter through this operator, which it finds because it sits in
// the same namespace as the type. Without it the report would show raw bytes.
std::ostream& operator<< (std::ostream& stream, const ErrorCase& c) { return stream << c.name; }

// Where a row holds two mistakes, the expected text also fixes which one is reported.
// ProgramWithPreset names a text file that is no preset, yet the message must be about the
// combination; StateLoadWithSet must likewise complain about --set and not about the file's
// contents.
const ErrorCase errorCases[] {
    { "NoCommand",           {},                                                              "no command" },
    { "UnknownCommand",      { "mix", bundle },                                               "unknown command" },
    { "MissingBundle",       { "info", "/nonexistent/Quillarex.vst3" },                       "no plug-in bundle" },
    { "NotABundle",          { "info", textFile },                                            "no VST3 plug-in" },
    { "MissingInput",        { "render", bundle, "/nonexistent/in.wav", output },             "no such file" },
    { "UnreadableWav",       { "render", bundle, textFile, output },                          "not a readable WAV" },
    { "TooFewArguments",     { "render", bundle, demo },                                      "usage" },
    { "UnknownOption",       { "render", bundle, demo, output, "--gain", "3" },               "unknown option" },
    { "OptionWithoutValue",  { "render", bundle, demo, output, "--block" },                   "needs a value" },
    { "UnknownId",           { "render", bundle, demo, output, "--set", "warmth=3" },         "unknown parameter" },
    { "SetWithoutValue",     { "render", bundle, demo, output, "--set", "drive" },            "ID=VALUE" },
    { "SetNotANumber",       { "render", bundle, demo, output, "--set", "drive=loud" },       "not a number" },
    { "SetWithUnit",         { "render", bundle, demo, output, "--set", "makeup=3dB" },       "not a number" },
    { "AboveRange",          { "render", bundle, demo, output, "--set", "drive=100.5" },      "outside its range" },
    { "BelowRange",          { "render", bundle, demo, output, "--set", "dsFreq=3000" },      "outside its range" },
    { "ChoiceNotWhole",      { "render", bundle, demo, output, "--set", "compMode=1.5" },     "whole number" },
    { "ChoiceBeyondLast",    { "render", bundle, demo, output, "--set", "topFreq=8" },        "outside its range" },
    { "SwitchNotZeroOrOne",  { "render", bundle, demo, output, "--set", "bypass=2" },         "outside its range" },
    { "BlockZero",           { "render", bundle, demo, output, "--block", "0" },              "block size" },
    { "BlockNegative",       { "render", bundle, demo, output, "--block", "-64" },            "block size" },
    { "BlockFraction",       { "render", bundle, demo, output, "--block", "64.5" },           "block size" },
    { "BlockText",           { "render", bundle, demo, output, "--block", "big" },            "block size" },
    { "BlockTwice",          { "render", bundle, demo, output, "--block", "64", "--block", "128" }, "given twice" },
    { "ProgramBeyondLast",   { "render", bundle, demo, output, "--program", "4" },            "no program" },
    { "PresetNotAPreset",    { "render", bundle, demo, output, "--preset", textFile },        "Not a Quillarex preset" },
    { "PresetMissing",       { "render", bundle, demo, output, "--preset", "/nonexistent/a.qxpreset" }, "Not a Quillarex preset" },
    { "ProgramWithPreset",   { "render", bundle, demo, output, "--program", "1", "--preset", textFile }, "cannot be combined" },
    { "StateWithoutAction",  { "state", bundle },                                             "exactly one of" },
    { "StateBothActions",    { "state", bundle, "--save", output, "--load", output },         "exactly one of" },
    { "StateLoadMissing",    { "state", bundle, "--load", "/nonexistent/session" },           "no such file" },
    { "StateLoadForeign",    { "state", bundle, "--load", textFile },                         "not a saved plug-in state" },
    { "StateLoadWithSet",    { "state", bundle, "--load", textFile, "--set", "drive=1" },     "only with --save" },
    { "WhereUnknownControl", { "show", bundle, "--where", "warmth" },                         "the editor has no control \"warmth\"" },
    { "WhereWithSetup",      { "show", bundle, "--where", "drive", "--set", "drive=1" },      "does not apply to show" },
    { "MeasureUnknownCurves", { "measure", bundle, output, "--only", "reverb" },              "no measurement \"reverb\"" },
    { "MeasureMissingBundle", { "measure", "/nonexistent/Quillarex.vst3", output },           "no plug-in bundle" },
    { "MeasureWithoutFolder", { "measure", bundle },                                          "usage" },
    { "MeasureIntoAFile",    { "measure", bundle, textFile },                                 "could not create" },
};

class HostCommandError : public testing::TestWithParam<ErrorCase> {};
} // namespace

TEST_P (HostCommandError, ExitsNonZeroWithOneLineAndWritesNothing)
{
    const ScratchFolder scratch;
    // The file exists, so rows that use it get past a check for existence and fail on what it
    // holds, or on being a file where a folder is wanted.
    scratch.file ("notes.wav").replaceWithText ("not audio\n");

    juce::StringArray arguments;

    // Text without a placeholder passes through unchanged, so a value such as 64.5 reaches the
    // program as written in the table.
    for (auto argument : GetParam().arguments)
        arguments.add (argument.replace (bundle, bundlePath())
                           .replace (demo, demoVocal().getFullPathName())
                           .replace (output, scratch.path ("out.wav"))
                           .replace (textFile, scratch.path ("notes.wav")));

    const auto run = runHost (arguments);

    // The exact code matters: a crash that ends with another non-zero code fails here too.
    EXPECT_EQ (run.exitCode, 1);
    EXPECT_TRUE (run.out.isEmpty()) << run.out.joinIntoString ("\n");
    // An ASSERT, because the checks below read err[0] and need that line to be there.
    ASSERT_EQ (run.err.size(), 1) << run.err.joinIntoString ("\n");
    EXPECT_TRUE (run.err[0].startsWith ("quillarex-host: "));
    EXPECT_TRUE (run.err[0].contains (GetParam().message)) << run.err[0];
    // exists() is true for folders as well, so this also catches a measure command that made its
    // output folder before refusing.
    EXPECT_FALSE (scratch.file ("out.wav").exists());
}

// Without the naming function the cases would be numbered from 0, a report would not say which row
// failed, and a row put in the middle would shift the numbers after it.
INSTANTIATE_TEST_SUITE_P (Cases, HostCommandError, testing::ValuesIn (errorCases),
                          [] (const auto& testCase) { return std::string (testCase.param.name); });

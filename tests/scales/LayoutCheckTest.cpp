/*
 * Feeds layout documents to hardware::layoutFileProblems and to the built checking tool, and
 * compares the problem lines they give. Documents are made in three ways: by editing a well-formed
 * scale, by pasting JSON text together, or by loading bytes from a fixture or a block. The library
 * tests read the returned lines directly; the tool tests go through a shell, so they also cover
 * the exit code and what is printed. Problems of structure are tested first, then the clearance
 * lines a well-formed document can still produce.
 */
#include "ScaleTestSupport.h"

#include <editor/scales/ScaleClearance.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <sys/wait.h>

using namespace scaleTests;

namespace
{
juce::StringArray problemsOf (const juce::String& text)
{
    // The length is in UTF-8 bytes without the terminator, not in characters, so text beyond ASCII
    // is passed whole.
    return hardware::layoutFileProblems (text.toRawUTF8(), text.getNumBytesAsUTF8());
}

// Takes raw bytes, for documents a juce::String could not carry unchanged, such as invalid UTF-8
// or an embedded zero.
juce::StringArray problemsOf (const juce::MemoryBlock& bytes)
{
    return hardware::layoutFileProblems (bytes.getData(), bytes.getSize());
}

// A document with one scale whose entry is edited by the caller.
juce::String documentWithScale (const std::function<void (juce::DynamicObject&)>& edit)
{
    Scale scale;
    scale.parameter = "drive";
    // Moves the scale off its default place, which lies outside drive's module, as the clearance
    // test further down shows.
    scale.x = -5.95;
    auto layout = layoutOf ({ scale });
    // The scale object is shared by reference, so editing it here changes the layout tree itself.
    // The edit comes before the conversion to JSON, and it may give a key the wrong type or remove
    // it, which the Scale struct could not express.
    edit (*layout["scales"][0].getDynamicObject());
    return toJson (object ({ { "layout", layout } }));
}

juce::String repeated (const juce::String& text, int times)
{
    return juce::String::repeatedString (text, times);
}

struct ToolRun
{
    int exitCode = -1; // -1 when the tool did not exit normally (a crash)
    juce::StringArray out;
};

// The built quillarex-layout-check on a file, or on the compiled-in document.
ToolRun runLayoutCheck (const juce::String& path = {})
{
    auto command = juce::String ("'") + QUILLAREX_LAYOUT_CHECK_EXECUTABLE + "'";
    // Without a path the tool gets no argument and checks its own document. A quote inside the
    // path closes the quoted part, adds an escaped quote and opens a new one: it's is passed as
    // 'it'\''s'.
    if (path.isNotEmpty())
        command << " '" << path.replace ("'", "'\\''") << "'";

    ToolRun run;
    // Standard error is folded into the pipe, so a message counts whichever stream it is written
    // to. If the pipe cannot be opened, the run keeps exit code -1 and no lines.
    auto* pipe = popen ((command + " 2>&1").toRawUTF8(), "r");
    if (pipe == nullptr)
        return run;

    juce::MemoryOutputStream output;
    char buffer[4096];
    // Reads to the end before pclose, which waits for the child: a child blocked on a full pipe
    // would never finish.
    for (size_t n; (n = std::fread (buffer, 1, sizeof (buffer), pipe)) > 0;)
        output.write (buffer, n);

    const auto status = pclose (pipe);
    // pclose gives a wait status, not an exit code, so the code has to be unpacked, and only after
    // a normal exit.
    run.exitCode = WIFEXITED (status) ? WEXITSTATUS (status) : -1;
    run.out.addLines (output.toString());
    // Drops blank lines, so a final line break does not count as an extra line.
    run.out.removeEmptyStrings();
    return run;
}
} // namespace

TEST (LayoutDocumentProblems, EmbeddedDocumentHasNone)
{
    EXPECT_EQ (problemsOf (embeddedText()).joinIntoString ("\n"), "");
}

TEST (LayoutDocumentProblems, EachMalformedDocumentGetsItsLine)
{
    // Sets or replaces one key of an otherwise well-formed scale, so the first problem comes from
    // that key. The captures are by value, so the inner lambda holds its own copies.
    const auto withScale = [] (const char* key, const juce::var& value)
    { return documentWithScale ([=] (juce::DynamicObject& scale) { scale.setProperty (key, value); }); };

    // Needs both keys set, because the minimum of two values is a rule for detented scales.
    const auto detentedWith = [] (const juce::var& values)
    {
        return documentWithScale ([=] (juce::DynamicObject& scale)
                                  {
                                      scale.setProperty ("detents", true);
                                      scale.setProperty ("values", values);
                                  });
    };

    // The text already holds the three empty members, so passing "scales", "labels" or
    // "parameters" writes that key twice. The cases rely on the later one replacing the empty one;
    // a new key is simply added.
    const auto emptyLayoutWith = [] (const juce::String& key, const juce::String& json)
    { return "{\"layout\": {\"scales\": [], \"labels\": [], \"parameters\": {}, \"" + key + "\": " + json + "}}"; };

    const struct
    {
        const char* what;
        juce::String text;
        const char* firstLine;
    } cases[] {
        { "empty file", "", "Layout document is not JSON: expected '{' or '[' (line 1)" },
        { "not JSON", "layout: {}", "Layout document is not JSON: expected '{' or '[' (line 1)" },
        { "truncated", "{\"layout\":\n{", "Layout document is not JSON: expected a property name in double quotes (line 2)" },
        { "a lone minus at the end", "[-", "Layout document is not JSON: expected a value (line 1)" },
        { "text after the document", "{} {}", "Layout document is not JSON: unexpected text after the document (line 1)" },
        { "an integer too long for the parser", "[12345678901234567890]", "Layout document is not JSON: number with more than 15 digits before the point (line 1)" },
        { "an exponent too long for the parser", "[1e9999999999]", "Layout document is not JSON: exponent must have 1 to 3 digits (line 1)" },
        { "deep nesting", repeated ("[", 65) + repeated ("]", 65), "Layout document is not JSON: nested deeper than 64 levels (line 1)" },
        { "an empty property name", "{\"\": 1}", "Layout document is not JSON: 1:3: error: Invalid property name" },
        { "an array", "[]", "Layout document must be a JSON object" },
        { "no layout", "{\"regions\": {}}", "Layout document has no \"layout\" object" },
        { "layout an array", "{\"layout\": []}", "Layout document has no \"layout\" object" },
        { "no scales", "{\"layout\": {\"labels\": [], \"parameters\": {}}}", "layout.scales must be an array" },
        { "no labels", "{\"layout\": {\"scales\": [], \"parameters\": {}}}", "layout.labels must be an array" },
        { "parameters an array", "{\"layout\": {\"scales\": [], \"labels\": [], \"parameters\": []}}", "layout.parameters must be an object" },
        { "a scale without values", withScale ("values", {}), "layout.scales[0].values must be an array of numbers" },
        { "hi equal to lo", withScale ("range", pair (5, 5)), "layout.scales[0].range has hi equal to lo" },
        { "a single detent", detentedWith (juce::Array<juce::var> { 100 }), "layout.scales[0].values must hold at least 2 numbers on a detented scale" },
        { "minor of 0", withScale ("minor", 0), "layout.scales[0].minor must not be 0 (a negative minor means no minor ticks)" },
        { "minor not whole", withScale ("minor", 2.5), "layout.scales[0].minor must be a whole number from -1000 to 1000" },
        { "a string for a number", withScale ("tick_outer", "0.8"), "layout.scales[0].tick_outer must be a number" },
        { "a string among the values", withScale ("values", juce::Array<juce::var> { 1, "2" }), "layout.scales[0].values[1] must be a number" },
        { "a centre of three numbers", withScale ("center", juce::Array<juce::var> { 1, 2, 3 }), "layout.scales[0].center must be an array of 2 numbers" },
        { "a number out of range", withScale ("label_radius", 1e300), "layout.scales[0].label_radius must lie between -1000000 and 1000000" },
        { "a font size of 0", withScale ("font_size", 0), "layout.scales[0].font_size must be greater than 0" },
        { "a font size over 1", withScale ("font_size", 1.001), "layout.scales[0].font_size must be at most 1" },
        { "a legend size over 1", emptyLayoutWith ("labels", "[{\"text\": \"A\", \"center\": [0, 0], \"size\": 85.1}]"), "layout.labels[0].size must be at most 1" },
        { "dark as a number", withScale ("dark", 1), "layout.scales[0].dark must be true or false" },
        { "a legend without text", emptyLayoutWith ("labels", "[{\"center\": [0, 0], \"size\": 0.1}]"), "layout.labels[0].text must be a string" },
        { "a legend on two lines", emptyLayoutWith ("labels", "[{\"text\": \"A\\nB\", \"center\": [0, 0], \"size\": 0.1}]"), "layout.labels[0].text must be a single line" },
        { "a rotary without a radius", emptyLayoutWith ("parameters", "{\"drive\": {\"kind\": \"rotary\", \"center\": [0, 0]}}"), "layout.parameters.drive.radius must be a number" },
        { "a parameter name with line breaks", emptyLayoutWith ("parameters", "{\"a\\r\\nb\": 1}"), "layout.parameters.a\\r\\nb must be an object" },
        { "selector art not an object", emptyLayoutWith ("parameters", "{\"topFreq\": {\"kind\": \"choice\", \"art\": [0, 0]}}"), "layout.parameters.topFreq.art must be an object" },
        { "too many scales", emptyLayoutWith ("scales", "[" + repeated ("{},", 32) + "{}]"), "layout.scales has 33 entries, more than the 32 a layout check takes" },
        { "too many values", withScale ("values", juce::JSON::parse ("[" + repeated ("1,", 16) + "1]")), "layout.scales[0].values has 17 entries, more than the 16 a layout check takes" },
    };

    for (const auto& c : cases)
    {
        const auto problems = problemsOf (c.text);
        // Stops with the name of the case; indexing an empty StringArray gives an empty string,
        // which would show as a mere difference in wording. Below, only the first line is
        // compared, so a case may have further problems.
        ASSERT_FALSE (problems.isEmpty()) << c.what;
        EXPECT_EQ (problems[0], c.firstLine) << c.what;
    }
}

TEST (LayoutDocumentProblems, BytesThatAreNotAUsableText)
{
    // The zero-byte block needs its length of 5 spelled out, since a C string would end after the
    // first two characters.
    juce::MemoryBlock invalidUtf8 ("{\"a\": \"\xff\"}", 11), zeroByte ("{}\0{}", 5);
    juce::MemoryBlock oversized (hardware::maximumLayoutDocumentBytes + 1, true);
    // Spaces replace the zeros the block starts with, so that size, not a zero byte, is what the
    // check has to object to.
    oversized.fillWith (' ');

    EXPECT_EQ (problemsOf (invalidUtf8).joinIntoString ("\n"), "Layout document is not UTF-8 text");
    EXPECT_EQ (problemsOf (zeroByte).joinIntoString ("\n"), "Layout document is not UTF-8 text");
    EXPECT_EQ (problemsOf (oversized).joinIntoString ("\n"), "Layout document is larger than 4 MiB");
}

// Documents the layout fuzzer found: a scale printed at font size 85 made the
// framework's renderer copy overlapping memory while clipping a glyph, and a
// parameter named with carriage returns split its problem over lines.
TEST (LayoutDocumentProblems, FuzzerFindingsAreRefusedOneLineEach)
{
    const struct
    {
        const char* file;
        // The doubled backslashes stand for a printed backslash and letter: the carriage returns
        // in the name must appear escaped in the message.
        const char* problem;
    } cases[] {
        { "huge-scale-font.json", "layout.scales[2].font_size must be at most 1" },
        { "parameter-name-with-line-breaks.json", "layout.parameters.minorf\\r\\r must be an object" },
    };

    for (const auto& c : cases)
    {
        juce::MemoryBlock bytes;
        ASSERT_TRUE (juce::File (QUILLAREX_SCALE_FIXTURES).getChildFile (c.file).loadFileAsData (bytes)) << c.file;

        const auto problems = problemsOf (bytes);
        // Looks for the line anywhere in the list, as these documents may have other problems too.
        // Each line is then checked for raw line breaks, which would split one problem over
        // several lines of output.
        EXPECT_TRUE (problems.contains (c.problem)) << c.file << ":\n" << problems.joinIntoString ("\n");
        for (const auto& line : problems)
            EXPECT_FALSE (line.containsAnyOf ("\r\n")) << c.file;
    }
}

TEST (LayoutDocumentProblems, ClearanceLinesFollowWellFormedness)
{
    Scale offModule;
    offModule.parameter = "drive";
    const auto text = toJson (object ({ { "layout", layoutOf ({ offModule }) } }));

    // Comparing the whole list shows that a well-formed document goes on to the clearance check
    // and yields this one line, without a trailing line break.
    EXPECT_EQ (problemsOf (text), juce::StringArray ("Scale outside padded module: drive 50"));
}

TEST (LayoutCheckTool, ChecksTheCompiledInDocumentByDefault)
{
    const auto run = runLayoutCheck();
    EXPECT_EQ (run.exitCode, 0);
    EXPECT_EQ (run.out.joinIntoString ("\n"), "");
}

TEST (LayoutCheckTool, NamesTheProblemAndFails)
{
    // A random folder name keeps runs at the same time from sharing files.
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getChildFile ("quillarex-layout-check-" + juce::Uuid().toString());
    ASSERT_TRUE (folder.createDirectory());

    const auto notJson = folder.getChildFile ("not-json.json");
    const auto noValues = folder.getChildFile ("no-values.json");
    notJson.replaceWithText ("{\"layout\": ");
    noValues.replaceWithText (documentWithScale ([] (juce::DynamicObject& scale) { scale.removeProperty ("values"); }));

    const struct
    {
        juce::File file;
        // The whole output of the tool, not just its first line. The last case names a file that
        // is not created, and the message must give its full path.
        juce::String line;
    } cases[] {
        { notJson, "Layout document is not JSON: unexpected end of text (line 1)" },
        { noValues, "layout.scales[0].values must be an array of numbers" },
        { folder.getChildFile ("missing.json"), "Layout document not found: " + folder.getChildFile ("missing.json").getFullPathName() },
    };

    for (const auto& c : cases)
    {
        const auto run = runLayoutCheck (c.file.getFullPathName());
        // These are EXPECT checks so that a failing case does not leave the test before the folder
        // is deleted.
        EXPECT_EQ (run.exitCode, 1) << c.file.getFileName();
        EXPECT_EQ (run.out.joinIntoString ("\n"), c.line) << c.file.getFileName();
    }

    folder.deleteRecursively();
}

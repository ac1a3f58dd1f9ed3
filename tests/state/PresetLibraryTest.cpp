/*
 * Exercises loading, saving, listing and naming of preset files against real files in scratch
 * folders and a set of fixtures. Most tests pair a processor with a library working on it, perform
 * one operation, then compare the result message, the parameter values and the preset identity
 * kept in the state tree. Failure tests take a snapshot first and require an equal one afterwards,
 * so a refused file or an unfinished save may not leave partial changes. Some tests alter
 * process-wide settings, such as a resource limit or an environment variable, and put them back
 * before they end.
 */
#include "StateTestSupport.h"
#include "HardwareEditor.h"

#include <chrono>
#include <cstdlib>
#include <csignal>
#include <future>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace stateTest;

namespace
{
juce::File fixture (const char* name)
{
    return juce::File (QUILLAREX_STATE_FIXTURES).getChildFile (juce::String (name) + ".qxpreset");
}

// Takes the bytes as UTF-8 without converting line ends, so comparisons see what is on disk.
juce::String fileBytes (const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData (block);
    return block.toString();
}

// Loads a file into a processor that has settings of its own and checks the
// result; a failure must leave every part of the processor as it was.
void expectLoadFails (const juce::File& file, const juce::String& message)
{
    VoiceProcessor processor;
    moveAwayFromDefaults (processor);
    // Taken after the settings were moved, so a load that merely reset the processor to its
    // defaults would be noticed as well.
    const ProcessorSnapshot before (processor);

    const auto result = VoicePresetLibrary (processor, {}).load (file);

    EXPECT_TRUE (result.failed()) << file.getFileName();
    EXPECT_EQ (result.getErrorMessage(), message) << file.getFileName();
    EXPECT_TRUE (ProcessorSnapshot (processor) == before) << file.getFileName();
}

// A valid preset padded with trailing white space to an exact size.
juce::File presetOfSize (const juce::File& folder, juce::int64 size)
{
    auto text = fileBytes (fixture ("valid"));
    // The padding is counted in bytes, not characters: a text of 2000 bytes brought to 1048576
    // gets 1046576 spaces.
    text << juce::String::repeatedString (" ", (int) (size - (juce::int64) text.getNumBytesAsUTF8()));
    auto file = folder.getChildFile ("Sized.qxpreset");
    // No UTF-16, no byte-order mark and no line-end conversion, since each of these could change
    // the size just computed.
    file.replaceWithText (text, false, false, nullptr);
    return file;
}
} // namespace

TEST (PresetLibrary, FailedLoadsReportTheFirstFailingCheck)
{
    // The paired fixtures pin the order of checks. A bad value and a duplicate are reported in the
    // order they occur in the file, while completeness comes last: a file that is incomplete and
    // also has a bad value reports the value.
    const std::vector<std::pair<const char*, const char*>> cases {
        { "not-xml", "Not a Quillarex preset" },
        { "empty", "Not a Quillarex preset" },
        { "only-byte-order-mark", "Not a Quillarex preset" },
        { "wrong-root", "Not a Quillarex preset" },
        { "version-2", "Not a Quillarex preset" },
        { "version-missing", "Not a Quillarex preset" },
        { "version-wraps-to-1", "Not a Quillarex preset" },
        { "entity-expansion", "Not a Quillarex preset" },
        { "unterminated-reference", "Not a Quillarex preset" },
        { "deep-nesting", "Not a Quillarex preset" },
        { "binary-attribute-too-large", "Not a Quillarex preset" },
        { "no-settings", "Preset has no settings" },
        { "duplicate-parameter", "Preset settings are invalid" },
        { "foreign-child", "Preset settings are invalid" },
        { "unknown-id", "Preset settings are invalid" },
        { "incomplete", "Preset settings are incomplete" },
        { "value-with-unit", "Preset value is invalid" },
        { "value-empty", "Preset value is invalid" },
        { "value-missing", "Preset value is invalid" },
        { "value-nan", "Preset value is invalid" },
        { "value-inf", "Preset value is invalid" },
        { "value-overflow", "Preset value is invalid" },
        { "makeup-below-tolerance", "Preset value is invalid" },
        { "bad-value-before-duplicate", "Preset value is invalid" },
        { "duplicate-before-bad-value", "Preset settings are invalid" },
        { "incomplete-with-bad-value", "Preset value is invalid" },
        { "no-such-file", "Not a Quillarex preset" },
    };

    for (const auto& [name, message] : cases)
        expectLoadFails (fixture (name), message);
}

TEST (PresetLibrary, SuccessfulLoadAppliesFileAndNamesItAfterTheFile)
{
    // The number is the program expected after loading: a missing program becomes 0 and one that
    // is too high is held at 3, the last program.
    const std::vector<std::pair<const char*, int>> cases {
        { "valid", 2 }, { "valid-with-bom", 2 }, { "padded-values", 2 },
        { "program-missing", 0 }, { "program-too-high", 3 }, { "nesting-within-limit", 2 },
        { "makeup-within-tolerance-low", 2 }, { "makeup-within-tolerance-high", 2 },
        { "text-before-nested-child", 2 },
    };

    for (const auto& [name, program] : cases)
    {
        VoiceProcessor processor;
        moveAwayFromDefaults (processor);
        VoicePresetLibrary library (processor, {});
        const auto file = fixture (name);

        const auto result = library.load (file);

        // Stops here on failure, because the checks below would only repeat it for a processor
        // that took nothing from the file.
        ASSERT_TRUE (result.wasOk()) << name << ": " << result.getErrorMessage();
        EXPECT_EQ (library.name(), name) << "the file name, not the name inside";
        EXPECT_EQ (property (processor, "presetOrigin"), file.getFullPathName());
        EXPECT_FALSE (library.modified()) << name;
        EXPECT_EQ (processor.getCurrentProgram(), program) << name;
        EXPECT_EQ (raw (processor, "drive"), 30.0f) << name;
        EXPECT_EQ (raw (processor, "hpf"), 70.0f) << name;
    }

    VoiceProcessor processor;
    ASSERT_TRUE (VoicePresetLibrary (processor, {}).load (fixture ("makeup-within-tolerance-high")).wasOk());
    EXPECT_EQ (raw (processor, "makeup"), 12.0f) << "snapped into the range";
}

TEST (PresetLibrary, SizeLimitIsOneMebibyte)
{
    ScratchFolder scratch;
    VoiceProcessor processor;
    VoicePresetLibrary library (processor, {});

    // The limit is inclusive: 1024 * 1024 bytes load and one byte more does not. Both files hold
    // the same valid preset, so size alone decides.
    EXPECT_TRUE (library.load (presetOfSize (scratch.folder, 1048576)).wasOk());
    expectLoadFails (presetOfSize (scratch.folder, 1048577), "Preset file is too large");
}

TEST (PresetLibrary, HostileFilesUnderTheLimitAreRefused)
{
    // Each would crash the parser (stack overflow) or keep it busy for minutes;
    // the suite's time limit stands for the minutes.
    const juce::String root ("<QuillarexPreset version=\"1\">");
    // Repeat counts keep each text below 1048576 bytes: 300000 times three bytes is 900000, and
    // 250000 times four is 1000000, plus the short markup around them.
    const std::vector<std::pair<const char*, juce::String>> cases {
        { "nesting", root + juce::String::repeatedString ("<a>", 300000) },
        { "ampersands", root + juce::String::repeatedString ("&", 1000000) },
        { "attribute entities", root + "<VOICE_STATE note=\"" + juce::String::repeatedString ("&lt;", 250000) + "\"/>" },
    };

    ScratchFolder scratch;
    for (const auto& [name, text] : cases)
    {
        const auto file = scratch.folder.getChildFile (juce::String (name) + ".qxpreset");
        file.replaceWithText (text, false, false, nullptr);
        // Guards the test itself: a file over the limit would be turned away for its size before
        // its content mattered.
        ASSERT_LE (file.getSize(), VoicePresetLibrary::maximumFileSize);

        expectLoadFails (file, "Not a Quillarex preset");
    }
}

TEST (PresetLibrary, SpecialFilesAreNotPresetsAndNeverBlock)
{
    ScratchFolder scratch;
    const auto pipe = scratch.folder.getChildFile ("pipe.qxpreset");
    ASSERT_EQ (mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);

    // A pipe without a writer would block a reader forever; a device would never end.
    auto loading = std::async (std::launch::async, [&]
    {
        for (const auto& special : { pipe, juce::File ("/dev/zero"), juce::File ("/dev/urandom"), scratch.folder })
            expectLoadFails (special, "Not a Quillarex preset");
    });

    if (loading.wait_for (std::chrono::seconds (20)) != std::future_status::ready)
    {
        // The future's destructor waits for the task, so leaving the test with a reader still
        // stuck on the pipe would hang the whole run.
        juce::FileOutputStream unblock (pipe); // lets the reader finish before failing
        FAIL() << "load blocked on a special file";
    }
    // Passes on any exception thrown inside the task.
    loading.get();
}

TEST (PresetLibrary, DeviceNamedAsOriginOfAStateIsNotLoaded)
{
    VoiceProcessor processor;
    // The origin is a plain string that travels with the saved state, so a restored session can
    // name any path. Load has to judge the file itself, whatever the path came from.
    processor.markPreset ("Trap", "/dev/zero");
    VoiceProcessor restored;
    restore (restored, savedState (processor));

    const juce::File origin (property (restored, "presetOrigin"));
    EXPECT_EQ (VoicePresetLibrary (restored, {}).load (origin).getErrorMessage(), "Not a Quillarex preset");
}

TEST (PresetLibrary, SaveWritesTheDocumentByteForByte)
{
    ScratchFolder scratch;
    VoiceProcessor processor;
    processor.setCurrentProgram (2);
    // Program 2 sets body to 1.5, so finding -2.5 in the file proves that the current value was
    // written, not the program's.
    processor.set ("body", -2.5f);
    VoicePresetLibrary library (processor, scratch.folder);

    const auto file = scratch.folder.getChildFile ("Lead.qxpreset");
    ASSERT_TRUE (library.save (file).wasOk());

    juce::MemoryBlock bytes;
    ASSERT_TRUE (file.loadFileAsData (bytes));
    const auto text = bytes.toString();
    const auto* data = static_cast<const unsigned char*> (bytes.getData());

    // 0xef is the first byte of the UTF-8 byte-order mark. The check uses the raw bytes, before
    // any text conversion.
    EXPECT_NE (data[0], 0xef) << "no byte-order mark";
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n"
                                  "<QuillarexPreset version=\"1\" name=\"Lead\">\r\n  <VOICE_STATE ")) << text;
    EXPECT_TRUE (text.endsWith ("\r\n  </VOICE_STATE>\r\n</QuillarexPreset>\r\n"));
    EXPECT_TRUE (text.contains ("\r\n    <PARAM id=\"body\" value=\"-2.5\"/>\r\n"));
    // Once the CR LF pairs are taken out, a remaining CR or LF would be one that stood alone.
    EXPECT_EQ (text.replace ("\r\n", "").indexOfAnyOf ("\r\n"), -1) << "every line ends with CR LF";

    // The framework's writer with its default format: re-writing the parsed document changes nothing.
    EXPECT_EQ (juce::parseXML (text)->toString(), text);
    // Fifteen spaces: two of indentation, twelve for the opening bracket and tag name, and one
    // before the first attribute.
    EXPECT_TRUE (text.contains ("\r\n               ")) << "attribute lists wrap, lined up after the tag";

    const auto document = juce::parseXML (text);
    const auto* settings = document->getChildByName ("VOICE_STATE");
    // Must stop the test when it fails, since the lines below use the pointer.
    ASSERT_NE (settings, nullptr);
    EXPECT_EQ (settings->getStringAttribute ("schema"), "1");
    EXPECT_EQ (settings->getStringAttribute ("program"), "2");
    EXPECT_EQ (settings->getStringAttribute ("presetName"), "Lead");
    EXPECT_EQ (settings->getStringAttribute ("presetOrigin"), file.getFullPathName());
    // The signature in the file must match the processor's after the save, or the preset would
    // count as modified as soon as it was loaded.
    EXPECT_EQ (settings->getStringAttribute ("presetSignature"), processor.presetSignature());
    EXPECT_EQ (settings->getNumChildElements(), param::count);

    // Saving also gives the running processor its new identity, so the edit to body no longer
    // counts as a change.
    EXPECT_FALSE (library.modified());
    EXPECT_EQ (library.name(), "Lead");
    EXPECT_EQ (property (processor, "presetOrigin"), file.getFullPathName());
}

TEST (PresetLibrary, SavedPresetLoadsIntoAnotherInstance)
{
    ScratchFolder scratch;
    VoiceProcessor original;
    original.setCurrentProgram (1);
    original.set ("dsFreq", 7230.0f);
    // A property that is not a parameter has to travel too. Its text mixes a non-ASCII letter,
    // quotes, markup characters, a line break and a control character, each of which could be lost
    // or altered in XML.
    original.parameters.state.setProperty ("vendorNote", juce::String::fromUTF8 ("caf\xc3\xa9 \"quoted\" <tag> & line\nbreak\x01"), nullptr);
    VoicePresetLibrary (original, scratch.folder).save (scratch.folder.getChildFile ("Shared.qxpreset"));

    VoiceProcessor copy;
    VoicePresetLibrary library (copy, scratch.folder);
    ASSERT_TRUE (library.load (scratch.folder.getChildFile ("Shared.qxpreset")).wasOk());

    EXPECT_EQ (rawValues (copy), rawValues (original));
    EXPECT_EQ (copy.getCurrentProgram(), 1);
    EXPECT_EQ (copy.parameters.state["vendorNote"], original.parameters.state["vendorNote"]);
    EXPECT_FALSE (library.modified());
}

TEST (PresetLibrary, SaveChecksNameAndExtension)
{
    struct Case
    {
        const char* given;
        const char* message;   // empty: saved
        const char* written;   // file name expected on disk
        // The name the library reports, trimmed of outer spaces even where the file name keeps
        // them.
        const char* presetName;
    };

    // A name without a dot gets the extension added, and an upper-case extension is written in
    // lower case. Any other text after the last dot counts as a wrong extension, so My.Lead is
    // refused, as is Lead. with nothing after its dot. A name that is empty or blank before the
    // extension is refused with a message of its own.
    const Case cases[] {
        { "Lead", "", "Lead.qxpreset", "Lead" },
        { "Lead.QXPRESET", "", "Lead.qxpreset", "Lead" },
        { "  Spaced Lead  .qxpreset", "", "  Spaced Lead  .qxpreset", "Spaced Lead" },
        { "My.Lead", "Use the .qxpreset extension", "", "" },
        { "Lead.txt", "Use the .qxpreset extension", "", "" },
        { "Lead.", "Use the .qxpreset extension", "", "" },
        { "   .qxpreset", "Choose a preset name", "", "" },
        { ".qxpreset", "Choose a preset name", "", "" },
    };

    for (const auto& c : cases)
    {
        // A new folder for each case makes the file counts below exact: one after a save, none
        // after a refusal.
        ScratchFolder scratch;
        VoiceProcessor processor;
        moveAwayFromDefaults (processor);
        const ProcessorSnapshot before (processor);
        VoicePresetLibrary library (processor, scratch.folder);

        const auto result = library.save (scratch.folder.getChildFile (c.given));

        EXPECT_EQ (result.getErrorMessage(), c.message) << c.given;
        if (result.wasOk())
        {
            EXPECT_TRUE (scratch.folder.getChildFile (c.written).existsAsFile()) << c.given;
            // Counts directories and files of every name, so a leftover temporary file would fail
            // here.
            EXPECT_EQ (scratch.folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1) << c.given;
            EXPECT_EQ (library.name(), c.presetName);
        }
        else
        {
            EXPECT_EQ (scratch.folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0) << c.given;
            EXPECT_TRUE (ProcessorSnapshot (processor) == before) << c.given;
        }
    }
}

TEST (PresetLibrary, SaveCreatesMissingFoldersOrSaysItCannot)
{
    ScratchFolder scratch;
    VoiceProcessor processor;
    VoicePresetLibrary library (processor, scratch.folder);

    EXPECT_TRUE (library.save (scratch.folder.getChildFile ("a/b/c/Deep.qxpreset")).wasOk());

    const auto aFile = scratch.folder.getChildFile ("plain-file");
    aFile.replaceWithText ("x");
    // The parent of this path is a regular file, so no folder can be made there.
    EXPECT_EQ (library.save (aFile.getChildFile ("Lead.qxpreset")).getErrorMessage(), "Could not create preset folder");
}

TEST (PresetLibrary, FailedSaveKeepsTheEarlierFile)
{
    ScratchFolder scratch;
    VoiceProcessor processor;
    // Gives the processor an identity that a failed save could wrongly replace; the snapshot at
    // the end would show it.
    processor.markPreset ("Kept", "/kept/Kept.qxpreset");
    VoicePresetLibrary library (processor, scratch.folder);
    const ProcessorSnapshot before (processor);

    // A folder where the file should go: the rename must not remove it.
    const auto folderInTheWay = scratch.folder.getChildFile ("Folder.qxpreset");
    folderInTheWay.createDirectory();
    EXPECT_EQ (library.save (folderInTheWay).getErrorMessage(), "Could not save preset");
    EXPECT_TRUE (folderInTheWay.isDirectory());

    // A write that runs out of room (as root, permissions would not stop it).
    const auto earlier = scratch.folder.getChildFile ("Earlier.qxpreset");
    earlier.replaceWithText ("earlier contents");
    rlimit original {};
    getrlimit (RLIMIT_FSIZE, &original);
    // Writing past the file size limit raises SIGXFSZ, which ends the process by default. With the
    // signal ignored, the write returns an error that the save can report.
    auto* previousHandler = std::signal (SIGXFSZ, SIG_IGN);
    rlimit tight = original;
    // A hundred bytes is less than the document's opening lines need, so the write has to fail
    // partway. Only the soft limit is lowered, which lets the process raise it again without
    // special rights.
    tight.rlim_cur = 100;
    setrlimit (RLIMIT_FSIZE, &tight);

    const auto result = library.save (earlier);

    // Restored before the checks, because the limit holds for the whole process and could cut
    // short a test report written to a file.
    setrlimit (RLIMIT_FSIZE, &original);
    std::signal (SIGXFSZ, previousHandler);

    EXPECT_EQ (result.getErrorMessage(), "Could not save preset");
    EXPECT_EQ (fileBytes (earlier), "earlier contents");
    // The two are Folder.qxpreset and Earlier.qxpreset; hidden names are left out here and counted
    // separately on the next line.
    EXPECT_EQ (scratch.folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, "*"), 2);
    EXPECT_EQ (scratch.folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, ".*"), 0) << "no temporary file left";
    EXPECT_TRUE (ProcessorSnapshot (processor) == before);
}

TEST (PresetLibrary, FilesListsRegularPresetFilesIgnoringCase)
{
    ScratchFolder scratch;
    VoiceProcessor processor;

    EXPECT_TRUE (VoicePresetLibrary (processor, scratch.folder.getChildFile ("missing")).files().isEmpty());
    EXPECT_FALSE (scratch.folder.getChildFile ("missing").exists()) << "listing creates nothing";

    // The contents are not valid presets, which shows that listing goes by name and file type
    // without reading the files.
    for (auto* name : { "C.qxpreset", "b.qxpreset", ".hidden.qxpreset", "notes.txt", "upper.QXPRESET" })
        scratch.folder.getChildFile (name).replaceWithText ("x");
    scratch.folder.getChildFile ("folder.qxpreset").createDirectory();
    // Lies one level down and must not appear, as the listing does not descend into subfolders.
    scratch.folder.getChildFile ("sub").getChildFile ("inner.qxpreset").create();
    mkfifo (scratch.folder.getChildFile ("pipe.qxpreset").getFullPathName().toRawUTF8(), 0600);

    juce::StringArray names;
    for (const auto& file : VoicePresetLibrary (processor, scratch.folder).files())
        names.add (file.getFileName());

    // The framework matches the pattern without regard to case on every platform.
    EXPECT_EQ (names.joinIntoString ("|"), ".hidden.qxpreset|b.qxpreset|C.qxpreset|upper.QXPRESET");
}

TEST (PresetLibrary, NewPresetIsUntitledDefaults)
{
    VoiceProcessor processor;
    moveAwayFromDefaults (processor);
    VoicePresetLibrary library (processor, {});

    library.newPreset();

    // An untouched processor supplies the defaults to compare with, so the test needs no list of
    // values.
    VoiceProcessor fresh;
    EXPECT_EQ (rawValues (processor), rawValues (fresh));
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (library.name(), "Untitled");
    EXPECT_EQ (property (processor, "presetOrigin"), "new");
    EXPECT_FALSE (library.modified());
}

TEST (PresetLibrary, NameAndModifiedFollowEveryWriterOfTheTree)
{
    // The library reads the identity the processor publishes, not the tree,
    // so every way the tree's identity changes must publish it.
    VoiceProcessor processor;
    // The same library object is used throughout, so it would be caught if it held on to a name or
    // signature from an earlier step.
    VoicePresetLibrary library (processor, {});

    const auto expectPublishedAsInTree = [&] (const char* step)
    {
        const auto identity = processor.presetIdentity();
        EXPECT_EQ (identity.name, property (processor, "presetName")) << step;
        EXPECT_EQ (identity.origin, property (processor, "presetOrigin")) << step;
        EXPECT_EQ (identity.signature, property (processor, "presetSignature")) << step;
        EXPECT_EQ (library.name(), identity.name) << step;
    };

    expectPublishedAsInTree ("new processor");
    processor.setCurrentProgram (2);
    expectPublishedAsInTree ("program");
    EXPECT_EQ (library.name(), "Forward Lead");
    EXPECT_FALSE (library.modified());

    // Works on a copy of the tree, so the processor sees the changed name and the missing
    // signature only through restore.
    auto withoutSignature = processor.parameters.copyState();
    withoutSignature.setProperty ("presetName", "Old take", nullptr);
    withoutSignature.removeProperty ("presetSignature", nullptr);
    juce::MemoryBlock state;
    juce::AudioProcessor::copyXmlToBinary (*withoutSignature.createXml(), state);
    restore (processor, state);
    expectPublishedAsInTree ("restored without a signature");
    EXPECT_EQ (library.name(), "Old take");
    // With no signature to compare against, the settings count as modified.
    EXPECT_TRUE (library.modified());

    // Marking takes the current settings as the reference, which clears the modified state; drive
    // then moves from the program's 30 to 80 and sets it again.
    processor.markPreset ("Marked", "new");
    expectPublishedAsInTree ("marked");
    EXPECT_FALSE (library.modified());
    processor.set ("drive", 80.0f);
    EXPECT_TRUE (library.modified());
}

TEST (PresetLibrary, DefaultFolderIsUnderTheUserApplicationData)
{
    const auto* saved = std::getenv ("XDG_CONFIG_HOME");
    // Copied because the text getenv points to may change once setenv or unsetenv is called; the
    // pointer itself serves later only to tell unset from set.
    const juce::String savedValue (saved != nullptr ? saved : "");
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);

    // An absolute XDG_CONFIG_HOME replaces ~/.config; anything else is ignored.
    const struct { const char* configHome; juce::File base; } cases[] {
        { nullptr, home.getChildFile (".config") },
        { "/tmp/quillarex-config", juce::File ("/tmp/quillarex-config") },
        { "relative/config", home.getChildFile (".config") },
        { "", home.getChildFile (".config") },
    };

    for (auto& c : cases)
    {
        // A null entry stands for an unset variable, which is a different case from one set to an
        // empty string.
        if (c.configHome != nullptr)
            setenv ("XDG_CONFIG_HOME", c.configHome, 1);
        else
            unsetenv ("XDG_CONFIG_HOME");

        EXPECT_EQ (VoicePresetLibrary::defaultFolder(), c.base.getChildFile ("Application Support/Fennoquart/Quillarex/Presets"))
            << (c.configHome != nullptr ? c.configHome : "(unset)");
    }

    // The environment belongs to the whole process, so tests that run later would otherwise see
    // the last case's value.
    if (saved != nullptr)
        setenv ("XDG_CONFIG_HOME", savedValue.toRawUTF8(), 1);
    else
        unsetenv ("XDG_CONFIG_HOME");
}

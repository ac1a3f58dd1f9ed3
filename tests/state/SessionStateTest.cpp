/*
 * Checks that a processor's saved state can be written and read back without losing, inventing or
 * mixing up settings. The cases either save a real processor or wrap hand-written XML with the
 * helpers below, hand the bytes to restore, and then compare parameter values, the state tree's
 * properties and the preset library's modified flag. Three things have to agree after a usable
 * restore: what the parameters hold, what the tree says, and the preset identity (name, origin,
 * signature) the tree carries. The last two cases check the same agreement after restores on a
 * second thread have competed with automation, message handling or preset actions.
 */
#include "StateTestSupport.h"
#include "HardwareEditor.h"
#include "MessagePump.h"

#include <atomic>
#include <thread>

using namespace stateTest;

namespace
{
// Written out rather than computed, so that a change to a default, to the parameter order or to
// the scaling shows up as a failure. The comma after the last number belongs to the signature. The
// third number follows drive: its default of 35 gives 35000.
const juce::String defaultSignature =
    "100000,0,35000,100000,35000,100000,100000,30000,0,100000,23333,50000,50000,40000,100000,0,35000,36364,"
    "100000,100000,33333,50000,66667,100000,0,0,66667,60000,57143,";

// The "PARAM" children of a fresh instance, as a state lists them.
juce::String defaultChildren (const juce::StringArray& leaveOut = {})
{
    // Leaving an id out serves two purposes: testing a state that lacks the parameter, and letting
    // a caller append its own child for that id without listing it twice.
    juce::String children;
    for (const auto& info : param::table)
        if (! leaveOut.contains (info.id))
            children << "<PARAM id=\"" << info.id << "\" value=\"" << info.defaultValue << "\"/>";
    return children;
}

// Both arguments go into the XML as they are, so a caller has to escape special characters itself,
// as the vendorNote case does with its ampersand.
juce::MemoryBlock stateWith (const juce::String& rootAttributes, const juce::String& children)
{
    return wrapState ("<VOICE_STATE " + rootAttributes + ">" + children + "</VOICE_STATE>");
}
} // namespace

TEST (SessionState, NewInstancePresentsFirstProgramUnmodified)
{
    VoiceProcessor processor;
    VoicePresetLibrary library (processor, {});

    EXPECT_EQ (processor.presetSignature(), defaultSignature);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (property (processor, "presetName"), "Warm Lead");
    EXPECT_EQ (property (processor, "presetOrigin"), "factory:0");
    EXPECT_FALSE (library.modified());
}

TEST (SessionState, RoundTripIntoFreshInstanceRestoresEverything)
{
    VoiceProcessor original;
    original.setCurrentProgram (2);
    original.set ("hpf", 123.0f);
    original.set ("bypass", 1.0f);
    original.set ("bodyFreq", 6.0f);
    original.set ("output", -7.3f);
    // Marked after the edits, because the signature is taken from the values held at that moment.
    // Marked any earlier, the preset would count as modified and the check on the restored
    // instance below would fail.
    original.markPreset ("My take", "/presets/My take.qxpreset");

    const auto state = savedState (original);
    // Schema and program are attributes of the saved data alone. The live tree must not gain them
    // as a side effect of saving.
    EXPECT_FALSE (original.parameters.state.hasProperty ("schema")) << "written into the copy only";
    EXPECT_FALSE (original.parameters.state.hasProperty ("program"));

    VoiceProcessor restored;
    restore (restored, state);

    EXPECT_EQ (rawValues (restored), rawValues (original));
    EXPECT_EQ (restored.getCurrentProgram(), 2);
    for (auto* name : { "presetName", "presetOrigin", "presetSignature" })
        EXPECT_EQ (property (restored, name), property (original, name)) << name;
    EXPECT_FALSE (VoicePresetLibrary (restored, {}).modified());

    // Saving the restored instance gives the very same bytes.
    EXPECT_EQ (savedState (restored), state);
}

TEST (SessionState, ModifiedSettingsStayModifiedAfterRestoring)
{
    VoiceProcessor original;
    // Changed without marking a preset, so the stored signature still describes the values before
    // the edit. The restore has to bring back that old signature rather than take a new one, or
    // the edit would look like part of the preset.
    original.set ("drive", 80.0f);

    VoiceProcessor restored;
    restore (restored, savedState (original));

    EXPECT_TRUE (VoicePresetLibrary (restored, {}).modified());
    EXPECT_EQ (raw (restored, "drive"), 80.0f);
}

TEST (SessionState, WrapperHoldsOneLineOfXml)
{
    VoiceProcessor processor;
    const auto state = savedState (processor);
    const auto* bytes = static_cast<const char*> (state.getData());

    // An assertion, since the reads below need the eight header bytes and the final zero to be
    // there.
    ASSERT_GT (state.getSize(), 9u);
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes), 0x21324356u);
    // The second header word counts the text alone: the total size less eight header bytes and one
    // terminating zero. A block of 509 bytes would therefore say 500.
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), (juce::uint32) state.getSize() - 9);
    EXPECT_EQ (bytes[state.getSize() - 1], 0);

    // Reads up to the terminating zero, which is why that byte is checked first.
    const juce::String text (juce::CharPointer_UTF8 (bytes + 8));
    EXPECT_FALSE (text.containsAnyOf ("\r\n"));
    EXPECT_TRUE (text.contains ("<VOICE_STATE ")) << text;
    EXPECT_TRUE (text.contains ("schema=\"1\""));
    EXPECT_TRUE (text.contains ("program=\"0\""));
}

TEST (SessionState, UnusableDataChangesNothing)
{
    const auto realState = [] { VoiceProcessor p; p.setCurrentProgram (3); return savedState (p); }();
    // Cutting the block in half keeps the header, so the length it states is now larger than the
    // text that follows.
    juce::MemoryBlock truncated (realState.getData(), realState.getSize() / 2);
    juce::MemoryBlock negativeLength (realState);
    // Byte 7 is the highest byte of the little-endian length in bytes 4 to 7. Setting it to 0x80
    // sets the sign bit, so the length is negative when read as a signed 32-bit number.
    static_cast<char*> (negativeLength.getData())[7] = (char) 0x80;

    // The cases fail at different depths: no wrapper, a damaged wrapper, text that does not parse,
    // and XML that parses but must still be refused, such as another root name or too many nested
    // elements. The entity in the DTD case refers to itself, so expanding it would never end.
    const std::vector<std::pair<const char*, juce::MemoryBlock>> cases {
        { "empty", {} },
        { "not the wrapper", juce::MemoryBlock ("just some bytes here", 20) },
        { "wrapper without text", wrapState ({}) },
        { "text that is not XML", wrapState ("definitely not xml") },
        { "another root", wrapState ("<OTHER_STATE program=\"3\"><PARAM id=\"drive\" value=\"99\"/></OTHER_STATE>") },
        { "truncated state", truncated },
        { "negative length", negativeLength },
        { "DTD with entities", wrapState ("<!DOCTYPE VOICE_STATE [<!ENTITY a \"&a;\">]><VOICE_STATE program=\"3\">&a;</VOICE_STATE>") },
        { "unterminated reference", wrapState ("<VOICE_STATE program=\"3\" presetName=\"&#x") },
        { "nesting too deep", wrapState ("<VOICE_STATE program=\"3\">" + juce::String::repeatedString ("<a>", 100)
                                         + juce::String::repeatedString ("</a>", 100) + "</VOICE_STATE>") },
        { "binary property larger than its text", wrapState ("<VOICE_STATE program=\"3\" base64:x=\"-1.\"/>") },
    };

    for (const auto& [name, blob] : cases)
    {
        VoiceProcessor processor;
        // On a fresh instance, a restore that wrongly reset everything to the defaults would go
        // unnoticed.
        moveAwayFromDefaults (processor);
        const ProcessorSnapshot before (processor);

        restore (processor, blob);

        EXPECT_TRUE (ProcessorSnapshot (processor) == before) << name;
    }
}

TEST (SessionState, ProgramIsReadAsClampedWholeNumber)
{
    const std::vector<std::pair<juce::String, int>> cases {
        { "program=\"7\"", 3 }, { "program=\"-2\"", 0 }, { "", 0 }, { "program=\"2\"", 2 },
        { "program=\"2.9\"", 2 }, { "program=\"abc\"", 0 },
        { "program=\"99999999999999999999999\"", 3 }, { "program=\"-2147483648\"", 0 },
        { "program=\"4294967297\"", 3 }, // would wrap around to 1 as a 32-bit number
    };

    for (const auto& [attribute, expected] : cases)
    {
        VoiceProcessor processor;
        // Program 1 is the expected result of none of the cases, so a restore that leaves the
        // program alone fails in every one of them. It also exposes a wrapped 4294967297, which
        // would give 1.
        processor.setCurrentProgram (1);
        restore (processor, stateWith (attribute, defaultChildren()));
        EXPECT_EQ (processor.getCurrentProgram(), expected) << attribute;
    }
}

TEST (SessionState, MissingFrequencySelectorsTakeTheirDefaults)
{
    VoiceProcessor processor;
    // Zero differs from each selector's default index (4, 3 and 4), so a selector that merely kept
    // its old value is caught.
    processor.set ("bodyFreq", 0.0f);
    processor.set ("clarityFreq", 0.0f);
    processor.set ("topFreq", 0.0f);
    processor.set ("drive", 70.0f);

    restore (processor, stateWith ("presetName=\"Old\"", defaultChildren ({ "bodyFreq", "clarityFreq", "topFreq" })));

    EXPECT_EQ (raw (processor, "bodyFreq"), 4.0f);
    EXPECT_EQ (raw (processor, "clarityFreq"), 3.0f);
    EXPECT_EQ (raw (processor, "topFreq"), 4.0f);
    EXPECT_EQ (raw (processor, "drive"), 35.0f);
    // The settings hold the frequency in hertz behind each selector index: body index 4 is 120 Hz,
    // clarity index 3 is 3000 Hz and top index 4 is 10000 Hz.
    EXPECT_EQ (processor.settings().bodyFreq, 120.0f);
    EXPECT_EQ (processor.settings().clarityFreq, 3000.0f);
    EXPECT_EQ (processor.settings().topFreq, 10000.0f);
}

TEST (SessionState, ParametersAStateLeavesOutTakeTheirDefaults)
{
    VoiceProcessor processor;
    processor.set ("drive", 70.0f);

    restore (processor, stateWith ("", ""));

    EXPECT_EQ (raw (processor, "drive"), 35.0f);
    EXPECT_EQ (raw (processor, "topFreq"), 4.0f);

    // The tree lists every parameter with the value it holds, so the state
    // saves and restores into a fresh instance unchanged.
    EXPECT_EQ (processor.parameters.state.getNumChildren(), param::count);
    // Compares the tree with the parameter itself, not with the table's default, so a default that
    // gets rounded on its way into the parameter must appear rounded in the tree too.
    for (const auto& info : param::table)
        EXPECT_EQ ((float) processor.parameters.state.getChildWithProperty ("id", info.id)["value"], raw (processor, info.id))
            << info.id;

    const auto saved = savedState (processor);
    VoiceProcessor fresh;
    restore (fresh, saved);
    EXPECT_TRUE (savedState (fresh) == saved);
}

TEST (SessionState, StateWithoutPresetNameIsSessionSettings)
{
    VoiceProcessor processor;
    restore (processor, stateWith ("program=\"1\"", defaultChildren()));

    EXPECT_EQ (property (processor, "presetName"), "Session settings");
    EXPECT_EQ (property (processor, "presetOrigin"), "session");
    // The values are all defaults here, yet the settings count as modified: without a stored
    // signature nothing can match.
    EXPECT_TRUE (VoicePresetLibrary (processor, {}).modified()) << "no signature to match";

    // A matching signature without a name is kept and counts.
    restore (processor, stateWith ("presetSignature=\"" + defaultSignature + "\"", defaultChildren()));
    EXPECT_FALSE (VoicePresetLibrary (processor, {}).modified());
}

TEST (SessionState, AnySchemaIsAcceptedLikeOne)
{
    // Neither a lower, a higher nor a non-numeric schema may cause a refusal or a different
    // reading. Drive 12.5 and program 2 both differ from a fresh instance, which proves the state
    // was applied.
    for (auto* schema : { "0", "1", "2", "x" })
    {
        VoiceProcessor processor;
        restore (processor, stateWith (juce::String ("schema=\"") + schema + "\" program=\"2\"",
                                       defaultChildren ({ "drive" }) + "<PARAM id=\"drive\" value=\"12.5\"/>"));
        EXPECT_EQ (raw (processor, "drive"), 12.5f) << schema;
        EXPECT_EQ (processor.getCurrentProgram(), 2) << schema;
    }
}

TEST (SessionState, ForeignPropertiesAndChildrenAreKept)
{
    VoiceProcessor processor;
    restore (processor, stateWith ("presetName=\"Kept\" vendorNote=\"keep &amp; carry\"",
                                   defaultChildren() + "<PARAM id=\"warmth\" value=\"3\"/><EXTRA a=\"1\"><DEEP b=\"2\"/></EXTRA>"));

    // The second instance sees only what the first one saved, so the foreign parts have to survive
    // reading and writing, including the ampersand being unescaped and escaped again.
    VoiceProcessor again;
    restore (again, savedState (processor));

    const auto& tree = again.parameters.state;
    EXPECT_EQ (tree["vendorNote"].toString(), "keep & carry");
    EXPECT_TRUE (tree.getChildWithProperty ("id", "warmth").isValid());
    EXPECT_EQ (tree.getChildWithName ("EXTRA").getChildWithName ("DEEP")["b"].toString(), "2");
}

TEST (SessionState, NonFiniteValuesTakeTheDefault)
{
    VoiceProcessor processor;
    // Starts from another program, so that values have to come from the state or the defaults and
    // not from an untouched instance.
    processor.setCurrentProgram (3);

    auto children = defaultChildren ({ "drive", "tape", "comp", "makeup", "ds", "air" });
    // The -1e999 is beyond the range of a double and becomes infinite when read. The valid makeup
    // value of 7.5 sits among the damaged ones to show that one bad value does not spoil its
    // neighbours.
    children << "<PARAM id=\"drive\" value=\"nan\"/><PARAM id=\"tape\" value=\"inf\"/>"
             << "<PARAM id=\"comp\" value=\"-1e999\"/><PARAM id=\"makeup\" value=\"7.5\"/>"
             << "<PARAM id=\"ds\" value=\"12e99222222221111\"/><PARAM id=\"air\" value=\" 1.5E-000123456\"/>";
    restore (processor, stateWith ("presetName=\"Damaged\"", children));

    EXPECT_EQ (raw (processor, "drive"), 35.0f);
    EXPECT_EQ (raw (processor, "tape"), 35.0f);
    EXPECT_EQ (raw (processor, "comp"), 30.0f);
    EXPECT_EQ (raw (processor, "makeup"), 7.5f);
    // Runaway exponents, which the framework's reader cannot take.
    EXPECT_EQ (raw (processor, "ds"), 35.0f);
    // As a number, 1.5E-123456 would round to zero. The expected 100 shows that the text is
    // rejected and the default taken, not that a tiny value was read.
    EXPECT_EQ (raw (processor, "air"), 100.0f);
    for (auto value : rawValues (processor))
        EXPECT_TRUE (std::isfinite (value));
}

TEST (SessionState, TreeAlwaysHoldsTheValuesTheParametersTook)
{
    ScratchFolder scratch;
    VoiceProcessor processor;
    // These are the values that 500 and 5503 end up as: drive is limited to 100 and dsFreq snaps
    // to 5500. The parameters therefore do not change during the restore, and a tree that is only
    // corrected when a parameter changes would keep 500 and 5503.
    processor.set ("drive", 100.0f);
    processor.set ("dsFreq", 5500.0f);

    // Both snap to what the parameters already hold.
    restore (processor, stateWith ("presetName=\"Odd\"", defaultChildren ({ "drive", "dsFreq" })
                                                          + "<PARAM id=\"drive\" value=\"500\"/><PARAM id=\"dsFreq\" value=\"5503\"/>"));

    EXPECT_EQ ((float) processor.parameters.state.getChildWithProperty ("id", "drive")["value"], 100.0f);
    EXPECT_EQ ((float) processor.parameters.state.getChildWithProperty ("id", "dsFreq")["value"], 5500.0f);

    // So a preset saved from it loads again.
    VoicePresetLibrary library (processor, scratch.folder);
    // Saving adds the extension to a name that has none, which is why the load below asks for
    // Odd.qxpreset.
    ASSERT_TRUE (library.save (scratch.folder.getChildFile ("Odd")).wasOk());
    EXPECT_TRUE (library.load (scratch.folder.getChildFile ("Odd.qxpreset")).wasOk());
}

TEST (SessionState, MarkPresetRecordsSignatureOfCurrentValues)
{
    VoiceProcessor processor;
    processor.set ("drive", 50.0f);
    processor.markPreset ("Name", "new");

    EXPECT_EQ (property (processor, "presetName"), "Name");
    EXPECT_EQ (property (processor, "presetOrigin"), "new");
    EXPECT_EQ (property (processor, "presetSignature"), processor.presetSignature());
    // Drive is the third number of the signature: 50 gives 50000, where the default signature has
    // 35000.
    EXPECT_TRUE (processor.presetSignature().startsWith ("100000,0,50000,"));
}

// In a plug-in the host restores states on a thread of its own, while the
// framework flushes parameter values into the state tree from its message
// thread (here the test's) and automation moves parameters from a third.
// The ThreadSanitizer build runs this case (scripts/sanitize.sh tsan).
// Whoever keeps a view of its own of the settings (the editor's history)
// learns of a host's restore by this count: only a usable restore by a host
// counts, not a refused one, nor a preset file the user loads.
TEST (SessionState, OnlyAHostsUsableRestoreIsCounted)
{
    VoiceProcessor processor;
    const auto saved = savedState (processor);
    const auto file = juce::File::createTempFile (VoicePresetLibrary::extension);
    VoicePresetLibrary library (processor, file.getParentDirectory());
    ASSERT_TRUE (library.save (file).wasOk());
    // Saving a state and saving a preset file must both leave the count at zero. From here it goes
    // to 1 with a good restore, stays there for a foreign root and for a loaded preset, and
    // reaches 2 with the next good restore.
    EXPECT_EQ (processor.hostRestoreCount(), 0u);

    restore (processor, saved);
    EXPECT_EQ (processor.hostRestoreCount(), 1u);
    restore (processor, wrapState ("<NOT_OURS/>"));
    EXPECT_EQ (processor.hostRestoreCount(), 1u);
    ASSERT_TRUE (library.load (file).wasOk());
    EXPECT_EQ (processor.hostRestoreCount(), 1u);
    restore (processor, saved);
    EXPECT_EQ (processor.hostRestoreCount(), 2u);
    file.deleteFile();
}

TEST (SessionStateConcurrent, RestoredOnAHostThreadWhileAutomationAndMessagesRun)
{
    VoiceProcessor processor;
    std::vector<juce::MemoryBlock> programs;
    // All states are saved before any thread starts, so the host thread only reads these blocks
    // and the competition is over the processor alone.
    for (int program = 0; program < processor.getNumPrograms(); ++program)
    {
        processor.setCurrentProgram (program);
        programs.push_back (savedState (processor));
    }

    std::atomic<bool> running { true };
    std::thread automation ([&]
    {
        juce::Random random (23);
        while (running.load())
        {
            // Takes a normalised value from 0 to 1, whatever the parameter's own range is.
            processor.getParameters()[random.nextInt (param::count)]->setValueNotifyingHost (random.nextFloat());
            std::this_thread::sleep_for (std::chrono::microseconds (200));
        }
    });
    std::thread host ([&]
    {
        for (int round = 0; round < 200; ++round)
        {
            restore (processor, programs[(size_t) round % programs.size()]);
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }
        // The host thread ends the run for everybody: after its 200 restores both the automation
        // loop and the message loop below stop.
        running = false;
    });

    // The test's thread has to keep handling messages instead of waiting in join, because the
    // framework's flush into the tree runs from there.
    while (running.load())
        pumpMessages (10);
    host.join();
    // Both threads must have ended before the final restore, or automation could still move a
    // parameter between the restore and the comparison.
    automation.join();

    // Quiet again: a restore leaves the tree saying what the parameters hold.
    restore (processor, programs.back());
    for (const auto& child : processor.parameters.state)
        EXPECT_EQ ((float) child["value"], processor.parameters.getRawParameterValue (child["id"].toString())->load())
            << child["id"].toString();
}

// A host restores states on its own thread (a project load, its undo) while
// the user presses NEW, SAVE, LOAD and the programs in the editor. Each of
// those writes the state tree and the identity it carries; interleaved, the
// identity could describe another tree than the one that stays. The
// ThreadSanitizer build runs this case too.
TEST (SessionStateConcurrent, RestoredOnAHostThreadWhilePresetActionsRun)
{
    juce::TemporaryFile folder;
    ASSERT_TRUE (folder.getFile().createDirectory());
    VoiceProcessor processor;
    VoicePresetLibrary library (processor, folder.getFile());

    // Sessions of other names, so that every writer leaves its own identity.
    std::vector<juce::MemoryBlock> sessions;
    for (int program = 0; program < processor.getNumPrograms(); ++program)
    {
        processor.setCurrentProgram (program);
        // A different drive for each program makes the signatures differ as well as the names, so
        // a name paired with another session's signature can be told apart. The marking follows
        // the change so that it covers it.
        processor.set ("drive", 10.0f * (float) program);
        processor.markPreset ("Session " + juce::String (program), "session");
        sessions.push_back (savedState (processor));
    }
    const auto presetFile = folder.getFile().getChildFile ("Kept.qxpreset");
    ASSERT_TRUE (library.save (presetFile).wasOk());

    std::atomic<bool> running { true };
    // Counted by the host thread and read by the loop below, which uses it to make sure that
    // enough restores really overlapped with the preset actions.
    std::atomic<int> restores { 0 };
    std::thread host ([&]
    {
        for (int round = 0; running.load(); ++round)
        {
            restore (processor, sessions[(size_t) round % sessions.size()]);
            restores = round + 1;
        }
    });

    const auto start = juce::Time::getMillisecondCounterHiRes();
    // Runs for at least two seconds, then goes on until 500 restores are done, but for no longer
    // than a minute. A slow instrumented build with 300 restores after two seconds keeps going,
    // and a stuck host thread cannot hold the loop forever.
    for (int round = 0; juce::Time::getMillisecondCounterHiRes() < start + 2000.0
                        || (restores < 500 && juce::Time::getMillisecondCounterHiRes() < start + 60000.0);
         ++round)
    {
        switch (round % 4)
        {
            case 0: library.newPreset(); break;
            case 1: processor.setCurrentProgram (round % processor.getNumPrograms()); break;
            case 2: EXPECT_TRUE (library.save (presetFile).wasOk()); break;
            default: EXPECT_TRUE (library.load (presetFile).wasOk()); break;
        }
        // Lets pending message-thread work run between the actions, so that it competes with the
        // host thread too.
        pumpMessages (0);
    }
    running = false;
    host.join();

    // Which writer came last is left to chance, so no particular name is expected. What must hold
    // is that the library's view and the tree agree, and that the modified flag follows from the
    // signature in the tree and the values now held.
    EXPECT_EQ (library.name(), property (processor, "presetName"));
    EXPECT_EQ (library.modified(), property (processor, "presetSignature") != processor.presetSignature());
}

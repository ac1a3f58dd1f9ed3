/*
 * Drives the editor's preset box directly and reads the outcome back from the processor and from
 * the box's menu. A test saves files through the editor's library, has the list rebuilt, then
 * selects by item ID or steps with browsePreset, and origin() tells which preset became current.
 * Programs have item IDs from 1 while their origins count from 0, so item 4 is "factory:3"; user
 * files have IDs from 100. A new file gets its ID only when the list is rebuilt, so
 * refreshPresets() or showPresetResult() has to come between a save and a selection.
 */
#include "EditorTestSupport.h"

using namespace editorTest;

namespace
{
struct PresetBrowser : EditorFixture
{
    // Saves the current settings under this name into the preset folder.
    juce::File savePreset (const juce::String& name)
    {
        const auto file = presetFolder().getChildFile (name + ".qxpreset");
        EXPECT_TRUE (editor->library.save (file).wasOk());
        return file;
    }

    juce::String origin() const { return processor.presetIdentity().origin; }

    // Flattens the menu into "text#id" strings so one comparison covers order, headings and IDs.
    // Headings carry item ID 0 and therefore appear without a "#" part.
    juce::StringArray items() const
    {
        juce::StringArray texts;
        auto* root = editor->presetBox.getRootMenu();
        for (juce::PopupMenu::MenuItemIterator it (*root); it.next();)
            texts.add (it.getItem().text + (it.getItem().itemID != 0 ? "#" + juce::String (it.getItem().itemID) : juce::String()));
        return texts;
    }
};
} // namespace

TEST_F (PresetBrowser, ListsTheProgramsAndTheUsersFiles)
{
    EXPECT_EQ (items(), juce::StringArray ({ "Factory", "Warm Lead#1", "Clean Detail#2", "Forward Lead#3", "Crush / Stress#4" }));

    savePreset ("a");
    savePreset ("B");
    editor->refreshPresets();
    // "a" comes before "B", so the order ignores case; a plain character comparison would put "B"
    // first.
    EXPECT_EQ (items(), juce::StringArray ({ "Factory", "Warm Lead#1", "Clean Detail#2", "Forward Lead#3", "Crush / Stress#4",
                                             "User", "a#100", "B#101" }));
}

TEST_F (PresetBrowser, ArrowsStepThroughTheRingAndWrap)
{
    // No user presets: back from the first program wraps to the last.
    editor->selectPreset (1);
    editor->browsePreset (-1);
    EXPECT_EQ (origin(), "factory:3");

    const auto a = savePreset ("a");
    const auto b = savePreset ("B");
    editor->refreshPresets();

    const struct { int fromItem; int delta; juce::String expectedOrigin; } rows[] {
        { 4, +1, a.getFullPathName() },   // from the last program to the first user preset
        { 101, +1, "factory:0" },         // from the last user preset to the first program
        { 1, -1, b.getFullPathName() },   // from the first program back to the last user preset
        { 100, +1, b.getFullPathName() },
        { 100, -1, "factory:3" },
    };
    for (auto& row : rows)
    {
        editor->selectPreset (row.fromItem);
        editor->browsePreset (row.delta);
        EXPECT_EQ (origin(), row.expectedOrigin) << row.fromItem << " " << row.delta;
    }

    // From a preset that is in neither part of the ring, next is program 0.
    editor->library.newPreset();
    // A new preset has the origin "new", which matches no list item, so there is no position to
    // step from.
    editor->browsePreset (+1);
    EXPECT_EQ (origin(), "factory:0");
}

TEST_F (PresetBrowser, ShowsTheNameAndTheModifiedMark)
{
    // The synchronous notification runs the box's change handler before this call returns, so the
    // program can be checked at once.
    editor->presetBox.setSelectedId (3, juce::sendNotificationSync);
    EXPECT_EQ (editor->presetBox.getText(), "Forward Lead");
    EXPECT_EQ (processor.getCurrentProgram(), 2);

    find<juce::Slider> ("drive")->setValue (12.0, juce::sendNotificationSync);
    editor->timerCallback();
    EXPECT_EQ (editor->presetBox.getText(), "Forward Lead *");

    find<juce::Button> ("presetNew")->triggerClick();
    // triggerClick() only posts a message, so the click takes effect once the message loop has
    // run.
    EXPECT_TRUE (pumpUntil ([this] { return origin() == "new"; }));
    editor->timerCallback();
    EXPECT_EQ (editor->presetBox.getText(), "Untitled");
}

TEST_F (PresetBrowser, AFailedLoadShowsItsMessageForFiveSeconds)
{
    editor->selectPreset (2);
    const auto before = processor.presetSignature();

    presetFolder().createDirectory();
    presetFolder().getChildFile ("broken.qxpreset").replaceWithText ("not a preset");
    editor->refreshPresets();
    // The broken file is the only user file, hence ID 100.
    editor->selectPreset (100);

    EXPECT_EQ (editor->presetBox.getText(), "Not a Quillarex preset");
    EXPECT_EQ (processor.presetSignature(), before);
    EXPECT_EQ (origin(), "factory:1");

    // The ticks are counted by hand from here, so the real timer must not add its own. The message
    // survives 148 of them and gives way to the current preset's name on the 149th.
    editor->stopTimer();
    for (int tick = 0; tick < 148; ++tick)
        editor->timerCallback();
    EXPECT_EQ (editor->presetBox.getText(), "Not a Quillarex preset");
    editor->timerCallback();
    EXPECT_EQ (editor->presetBox.getText(), "Clean Detail");

    // Item IDs outside the list select nothing.
    for (int itemId : { 0, -1, 5, 99, 101 })
    {
        // 5 and 99 fall in the gap between the programs and the user files, and 101 is one past
        // the single user file.
        editor->selectPreset (itemId);
        EXPECT_EQ (origin(), "factory:1") << itemId;
    }
}

TEST_F (PresetBrowser, APresetSavedElsewhereIsListedLastWhileItIsCurrent)
{
    const auto a = savePreset ("a");
    const auto elsewhere = configHome.getChildFile ("elsewhere/Outside.qxpreset");
    elsewhere.getParentDirectory().createDirectory();

    // Saving makes the outside file current, and showing the result rebuilds the list with it
    // after "a", which holds 100.
    editor->showPresetResult (editor->library.save (elsewhere));
    EXPECT_EQ (items()[items().size() - 1], "Outside#101");
    editor->browsePreset (+1);
    EXPECT_EQ (origin(), "factory:0");
    EXPECT_EQ (items()[items().size() - 1], "Outside#101"); // the list is rebuilt only by loads and saves

    editor->showPresetResult (editor->library.save (elsewhere));
    // Stepping back from 101 loads "a" from its file. That load rebuilds the list, and the outside
    // file, no longer current, drops out.
    editor->browsePreset (-1);
    EXPECT_EQ (origin(), a.getFullPathName());
    EXPECT_EQ (items()[items().size() - 1], "a#100");
}

TEST_F (PresetBrowser, SaveAsksOnceWithTheCleanedName)
{
    processor.markPreset ("Lead: A/B", "session");
    EXPECT_EQ (editor->suggestedPresetFile(), presetFolder().getChildFile ("Lead AB.qxpreset"));
    // With the C++ escapes resolved, nine characters that file names may not contain stand between
    // nine letters, and only the letters remain.
    processor.markPreset ("a/\\b:c*d?e\"f<g>h|i", "session");
    EXPECT_EQ (editor->suggestedPresetFile().getFileName(), "abcdefghi.qxpreset");

    editor->savePreset();
    ASSERT_TRUE (editor->chooserOpen);
    ASSERT_NE (editor->chooser, nullptr);
    // Comparing the address shows that later requests leave the open chooser in place instead of
    // replacing it.
    const auto* first = editor->chooser.get();

    editor->savePreset();
    editor->loadPreset();
    EXPECT_EQ (editor->chooser.get(), first);
    EXPECT_TRUE (presetFolder().isDirectory());
}

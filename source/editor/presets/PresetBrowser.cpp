// The preset strip: the preset box with the factory programs and the user's
// files, the arrow keys that step through them, NEW, SAVE and LOAD.
#include "../VoiceEditor.h"

namespace
{
// Turns box picks, arrow steps and finished file dialogs into program changes, loads and saves,
// then shows the outcome in the preset box. Item ids link the box to its sources: factory program
// i has id i + 1 and presetFiles[i] has id 100 + i. So refreshPresets rebuilds the list and the
// box together, and the program count must stay below 100 to keep the ids distinct. File results
// go through showPresetResult, which either starts a timed message or rescans the files.
constexpr int firstUserItemId = 100;
constexpr int messageTicks = 150; // five seconds at 30 Hz
// A slash left in a preset name would act as a path separator in getChildFile: "Lead 1/2" is
// suggested as "Lead 12".
constexpr const char* removedFromNames = "/\\:*?\"<>|";

juce::String presetOrigin (VoiceProcessor& processor)
{
    return processor.presetIdentity().origin;
}
} // namespace

void VoiceEditor::refreshPresets()
{
    presetFiles = library.files();

    // A preset loaded or saved elsewhere stays listed while it is current.
    const auto origin = presetOrigin (processor);
    // A factory origin such as "factory:3" is no absolute path, and juce::File must not be built
    // from one.
    if (juce::File::isAbsolutePath (origin))
        if (const juce::File file (origin); file.existsAsFile() && ! presetFiles.contains (file))
            presetFiles.add (file);

    presetBox.clear (juce::dontSendNotification);
    presetBox.addSectionHeading ("Factory");
    // Ids start at 1 because a combo box reserves 0 for "nothing selected".
    for (int i = 0; i < processor.getNumPrograms(); ++i)
        presetBox.addItem (processor.getProgramName (i), i + 1);

    if (! presetFiles.isEmpty())
    {
        presetBox.addSectionHeading ("User");
        for (int i = 0; i < presetFiles.size(); ++i)
            presetBox.addItem (presetFiles[i].getFileNameWithoutExtension(), firstUserItemId + i);
    }
}

void VoiceEditor::selectPreset (int itemId)
{
    history.record ([&]
    {
        // An id in neither range, such as 0 or one past the last file, changes nothing.
        if (itemId >= 1 && itemId <= processor.getNumPrograms())
            processor.setCurrentProgram (itemId - 1);
        else if (itemId >= firstUserItemId && itemId - firstUserItemId < presetFiles.size())
            showPresetResult (library.load (presetFiles[itemId - firstUserItemId]));
    });

    timerCallback();
}

void VoiceEditor::showPresetResult (const juce::Result& result)
{
    if (result.failed())
    {
        presetMessage = result.getErrorMessage();
        presetMessageTicks = messageTicks;
        // Shown for a few seconds where a screen reader may not be looking.
        juce::AccessibilityHandler::postAnnouncement (presetMessage, juce::AccessibilityHandler::AnnouncementPriority::high);
    }
    else
    {
        // A message left from an earlier failure would otherwise keep hiding the new preset's
        // name.
        presetMessage.clear();
        presetMessageTicks = 0;
        refreshPresets();
    }

    timerCallback();
}

void VoiceEditor::browsePreset (int delta)
{
    const auto n = presetFiles.size();
    const auto factoryPrograms = processor.getNumPrograms();
    const auto origin = presetOrigin (processor);

    // Factory programs and then user files form one ring of positions; -1 means the current preset
    // is in neither.
    int current = -1;
    if (origin.startsWith ("factory:"))
    {
        current = origin.fromFirstOccurrenceOf (":", false, false).getIntValue();
    }
    else
    {
        for (int i = 0; i < n; ++i)
            if (presetFiles[i].getFullPathName() == origin)
                current = factoryPrograms + i;
    }

    // Truncating remainder: only a negative factory index gives a negative
    // position, which then selects nothing.
    const auto position = (delta + n + current + factoryPrograms) % (n + factoryPrograms);
    // With 8 programs and 2 files, stepping back from program 0 gives (-1 + 2 + 0 + 8) % 10 = 9,
    // so id 101, the second file; stepping on from there gives 0, so id 1.
    selectPreset (position >= factoryPrograms ? position + firstUserItemId - factoryPrograms : position + 1);
}

void VoiceEditor::savePreset()
{
    // A second dialog would replace chooser and destroy the one still open.
    if (chooserOpen)
        return;

    // Also succeeds when the folder already exists.
    if (! library.folder.createDirectory())
    {
        showPresetResult (juce::Result::fail ("Could not create preset folder"));
        return;
    }

    openPresetDialog ("Save Quillarex preset", suggestedPresetFile(),
                      juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                          | juce::FileBrowserComponent::warnAboutOverwriting,
                      [] (VoicePresetLibrary& presets, const juce::File& file) { return presets.save (file); });
}

juce::File VoiceEditor::suggestedPresetFile() const
{
    return library.folder.getChildFile (library.name().removeCharacters (removedFromNames) + VoicePresetLibrary::extension);
}

void VoiceEditor::loadPreset()
{
    if (chooserOpen)
        return;

    openPresetDialog ("Load Quillarex preset", library.folder,
                      juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                      [] (VoicePresetLibrary& presets, const juce::File& file)
                      {
                          auto result = juce::Result::ok();
                          // The result leaves through a captured reference, so record must run the
                          // callback before it returns.
                          SettingsHistory::of (presets.processor).record ([&] { result = presets.load (file); });
                          return result;
                      });
}

void VoiceEditor::openPresetDialog (const juce::String& title, const juce::File& start, int dialogFlags, PresetFileAction action)
{
    // Held as a member because launchAsync returns while the dialog is still open.
    chooser = std::make_unique<juce::FileChooser> (title, start, "*.qxpreset", true, false, nullptr);
    chooserOpen = true;

    // The dialog may end after the editor closed; its result is then dropped.
    chooser->launchAsync (dialogFlags, [safeEditor = juce::WeakReference<VoiceEditor> (this), action] (const juce::FileChooser& dialog)
    {
        if (auto* editor = safeEditor.get())
        {
            // Cleared on cancel too, or SAVE and LOAD would stay blocked.
            editor->chooserOpen = false;
            if (dialog.getResult() != juce::File()) // not cancelled
                editor->showPresetResult (action (editor->library, dialog.getResult()));
        }
    });
}

juce::String VoiceEditor::presetDisplayText (const juce::String& modifiedMark) const
{
    return presetMessageTicks > 0 ? presetMessage : library.name() + (library.modified() ? modifiedMark : juce::String());
}

void VoiceEditor::updatePresetDisplay()
{
    // Taken before the countdown, so a message set to 150 ticks is shown for 150 calls.
    const auto text = presetDisplayText (" *");
    if (presetMessageTicks > 0)
        --presetMessageTicks;

    if (presetBox.getText() != text)
        presetBox.setText (text, juce::dontSendNotification);
}

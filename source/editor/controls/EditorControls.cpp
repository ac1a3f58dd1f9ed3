// Builds the editor's controls from the layout document, and keeps the
// compressor-model art and the choice controls in step with the parameters.
#include "../VoiceEditor.h"

#include "../art/ArtResources.h"
#include "../art/SelectorDetents.h"
#include "../faceplate/Faceplate.h"

#include <map>

namespace
{
// Falls back to the id itself when the processor has no such parameter, so a control built from
// the layout still gets a title. 80 is the longest name asked for.
juce::String parameterName (VoiceProcessor& processor, const juce::String& id)
{
    if (auto* parameter = processor.parameters.getParameter (id))
        return parameter->getName (80);
    return id;
}

// The knobs sweep 4.7 radians centred on straight up, like their filmstrips.
constexpr float rotaryStart = juce::MathConstants<float>::pi - 2.35f;
constexpr float rotaryEnd = juce::MathConstants<float>::pi + 2.35f;

// The compressor module: its knobs, switch and keys change art with the model.
juce::Rectangle<int> compressorModuleArea()
{
    // The first array is the centre and the second the size, as in the layout's entries. Across,
    // 1.11 either side of -1.19 runs from -2.30 to -0.08; down, the area reaches 3.065 either side
    // of 0.
    return hardware::world (juce::Array<juce::var> { -1.19, 0.0 }, juce::Array<juce::var> { 2.22, 6.13 });
}
} // namespace

void VoiceEditor::addRotary (const juce::String& id, const juce::var& regions)
{
    auto rotary = std::make_unique<Rotary>();
    rotary->id = id;
    // parameterOf finds the parameter by this name, so it has to stay the parameter's id; the
    // wording for people goes into the title.
    rotary->setName (id);
    rotary->setComponentID (id);
    rotary->setTitle (parameterName (processor, id));
    rotary->setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    rotary->setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    rotary->setRotaryParameters (rotaryStart, rotaryEnd, true);
    rotary->setBounds (hardware::regionRectangle (regions, id));

    // The slider works in the parameter's own units, so the normalised default is converted first.
    // A double-click, or a single click with Alt held, returns the knob to it.
    if (auto* parameter = processor.parameters.getParameter (id))
        rotary->setDoubleClickReturnValue (true, parameter->convertFrom0to1 (parameter->getDefaultValue()),
                                           juce::ModifierKeys::altModifier);

    canvas.addAndMakeVisible (*rotary);
    // The attachment gives the slider the parameter's range and current value, which is why
    // neither is set by hand above.
    rotary->attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (processor.parameters, id, *rotary);
    // The canvas holds a plain pointer to the knob; ownership lies in this vector.
    rotaries.push_back (std::move (rotary));
}

// The combo box is the hub of a choice: dial, menu and keys all select an item in it, and its
// attachment passes that on to the parameter. In the other direction, synchroniseChoices brings
// the dial and keys into line with the parameter and the box.
void VoiceEditor::addChoice (const juce::String& id, const juce::var& entry, const juce::var& regions)
{
    auto choice = std::make_unique<Choice>();
    // The callbacks below keep this reference. It stays good after the move into choices at the
    // end, because only the owning pointer moves, not the Choice on the heap.
    auto& box = *choice;
    const auto name = parameterName (processor, id);
    const bool bodyFreq = id == "bodyFreq";
    const auto options = entry["options"];

    box.id = id;
    box.setName (id);
    box.setComponentID (id + "Choice");
    box.setTitle (name);

    // Option k gets item id k + 1, since a combo box keeps 0 for "nothing selected". The low body
    // frequencies get no item, but the others keep their ids: if the first detent were option 2,
    // the list would begin with id 3 at index 0.
    for (int k = 0; k < options.size(); ++k)
        if (! (bodyFreq && k < hardware::bodyFreqFirstDetentOption))
            box.addItem (options[k].toString(), k + 1);

    // Added without being made visible: the box holds the state, while the dial and keys are what
    // the user sees.
    canvas.addChildComponent (box);
    box.setBounds (hardware::world (entry["center"], entry["size"]));

    // The stock attachment spreads the items evenly over the parameter's range, so the list must
    // be filled before it is made, and be complete. The shortened body frequency list would land
    // on wrong values, hence its own attachment below.
    if (! bodyFreq)
    {
        box.attachment = std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment> (processor.parameters, id, box);
    }
    else if (auto* parameter = processor.parameters.getParameter (id))
    {
        // A low body frequency shows as text with no item selected, so the
        // box and the parameter can disagree without moving each other.
        box.valueAttachment = std::make_unique<juce::ParameterAttachment> (*parameter, [&box, options] (float value)
        {
            const auto n = juce::roundToInt (value);
            // Neither branch sends a notification; otherwise onChange would write the value
            // straight back to the parameter as a new gesture.
            if (n >= hardware::bodyFreqFirstDetentOption)
                box.setSelectedId (n + 1, juce::dontSendNotification);
            else
                box.setText (options[juce::jmax (n, 0)].toString(), juce::dontSendNotification);
        });
        box.onChange = [&box]
        {
            // Ids in this list start one above the first detent option. A box that shows bare text
            // has id 0, fails the test and leaves the parameter alone.
            if (box.getSelectedId() > hardware::bodyFreqFirstDetentOption)
                box.valueAttachment->setValueAsCompleteGesture ((float) (box.getSelectedId() - 1));
        };
        // The attachment reports later changes by itself, but the value the parameter has now must
        // be asked for, or the box would start out blank.
        box.valueAttachment->sendInitialUpdate();
    }

    if (entry["art"].isObject())
    {
        box.selector = std::make_unique<ValueControl<HardwareSelector>> ("Frequency selector");
        auto& selector = *box.selector;
        selector.id = id;
        selector.setComponentID (id + "Dial");
        selector.setTitle (name);
        selector.setBounds (hardware::regionRectangle (regions, id));
        // A turn of the dial can end in a click too; the dragged flag keeps that from opening the
        // menu.
        selector.onClick = [this, &box]
        {
            if (! box.selector->dragged)
                showSelectorMenu (box);
        };
        // Steps count along the list and stop at its ends. With no item selected the index is -1,
        // so a step up gives 0, and a step down gives -2, which is also limited to 0, the first
        // item. The synchronous notification moves the parameter before controlKeyPressed closes
        // its history step.
        selector.onStep = [&box] (int steps)
        {
            const auto index = juce::jlimit (0, box.getNumItems() - 1, box.getSelectedItemIndex() + steps);
            box.setSelectedId (box.getItemId (index), juce::sendNotificationSync);
        };
        canvas.addAndMakeVisible (selector);
    }

    if (auto* buttons = entry["buttons"].getArray())
    {
        // Keys of one choice read as radio buttons, one of them checked.
        const auto radioGroup = (int) choices.size() + 1;
        for (int k = 0; k < buttons->size(); ++k)
        {
            const auto& element = buttons->getReference (k);
            auto button = std::make_unique<ParameterControl<juce::TextButton>> (element["label"].toString());
            // The keys of a choice share the parameter's id as their name, for parameterOf; the
            // component ID is what tells them apart.
            button->setName (id);
            button->setToggleable (true);
            button->setComponentID (id + "Option" + juce::String (k));
            button->setTitle (element["label"].toString());
            // The group number is the choice's place in the list plus one, so it differs between
            // choices and is never 0, which would mean no group.
            button->setRadioGroupId (radioGroup, juce::dontSendNotification);
            button->getProperties().set ("art", element["id"].toString());
            button->setBounds (hardware::world (element["center"], element["size"]));
            // The synchronous notification makes the parameter change inside record, so it belongs
            // to this step. The space key calls this same function from stepControl, where a
            // record is already open, so the two can nest.
            button->onClick = [this, &box, k] { history.record ([&] { box.setSelectedId (k + 1, juce::sendNotificationSync); }); };
            canvas.addAndMakeVisible (*button);
            box.buttons.push_back (std::move (button));
        }
    }

    choices.push_back (std::move (choice));
}

void VoiceEditor::addToggle (const juce::String& id, const juce::var& entry, const juce::var& regions)
{
    auto toggle = std::make_unique<Toggle>();
    const bool isKey = entry["kind"].toString() == "button";

    toggle->setName (id);
    toggle->setComponentID (id);
    toggle->setTitle (parameterName (processor, id));
    toggle->setButtonText (id == "bypass" ? "BYPASS" : id == "dsListen" ? "DELTA" : "");
    toggle->getProperties().set ("art", id);
    toggle->setBounds (isKey ? hardware::world (entry["center"], entry["size"]) : hardware::regionRectangle (regions, id));

    // Closes the step that Toggle::clicked opened. A JUCE button calls clicked first, then its
    // listeners, then onClick; the attachment is a listener, so its parameter change falls between
    // the two.
    toggle->onClick = [this] { endUserStep ({}); };
    canvas.addAndMakeVisible (*toggle);
    toggle->attachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (processor.parameters, id, *toggle);
    toggles.push_back (std::move (toggle));
}

void VoiceEditor::addPresetControls()
{
    const auto actions = layout["actions"];
    const auto& boxEntry = actions["factoryProgram"];

    presetBox.setName ("factoryProgram");
    presetBox.setComponentID ("factoryProgram");
    presetBox.setTitle ("Preset library");
    presetBox.spokenText = [this] { return presetDisplayText (", modified"); };
    refreshPresets();
    // Set after refreshPresets, so that a selection announced synchronously during the first fill
    // does not reach selectPreset.
    presetBox.onChange = [this] { selectPreset (presetBox.getSelectedId()); };
    presetBox.setBounds (hardware::world (boxEntry["center"], boxEntry["size"]));
    canvas.addAndMakeVisible (presetBox);

    // Named for what they do: the panel's arrows and words say little to a screen reader.
    const struct { const char* id; const char* title; } presetActions[] {
        { "presetPrev", "Previous preset" }, { "presetNext", "Next preset" }, { "presetNew", "New preset" },
        { "presetSave", "Save preset" }, { "presetLoad", "Load preset" },
    };
    for (const auto& [id, title] : presetActions)
    {
        const auto& entry = actions[id];
        auto button = std::make_unique<PanelKey> (entry["label"].toString());
        const juce::String action (id);
        button->setName (action);
        button->setTitle (title);
        button->setComponentID (action);
        button->getProperties().set ("art", action);
        button->setBounds (hardware::world (entry["center"], entry["size"]));
        button->onClick = [this, action]
        {
            // A new preset goes straight to the library, so its history step is opened here; the
            // other actions go through the editor's own methods.
            if (action == "presetNew")       history.record ([this] { library.newPreset(); });
            else if (action == "presetSave") savePreset();
            else if (action == "presetLoad") loadPreset();
            else if (action == "presetPrev") browsePreset (-1);
            else if (action == "presetNext") browsePreset (+1);
        };
        canvas.addAndMakeVisible (*button);
        actionButtons.push_back (std::move (button));
    }
}

// Opens the history step before the attachment writes the parameter. The search climbs through all
// parents, so it still finds the owner once the toggle has been moved into a group.
void VoiceEditor::Toggle::clicked (const juce::ModifierKeys&)
{
    if (auto* owner = findParentComponentOfClass<ParameterControlOwner>())
        owner->beginUserStep();
}

void VoiceEditor::beginUserStep()
{
    ++openUserSteps;
    history.beginStep();
}

// An end with no open step is ignored, as when clicked found no owner to begin one. This keeps
// beginStep and endStep paired: after two begins, two ends pass through and a third does nothing.
void VoiceEditor::endUserStep (const juce::String& burstKey)
{
    if (openUserSteps == 0)
        return;
    --openUserSteps;
    history.endStep (burstKey);
}

void VoiceEditor::addHeaderKeys()
{
    // Named for what they do; A and B read as the two choices of one group.
    const std::map<juce::String, juce::String> titles {
        { "compareA", "Settings A" }, { "compareB", "Settings B" }, { "compareCopy", "Copy A to B" },
        { "historyUndo", "Undo" }, { "historyRedo", "Redo" },
    };
    // Far above the numbers addChoice counts up from 1, so the compare keys share no group with a
    // choice's keys.
    constexpr int compareGroup = 1000;

    const auto document = hardware::embeddedHeaderDocument();
    // headerPrint is a reference-counted var and takes ownership of the object. Only the labels
    // are kept in it, as the keys become controls below.
    headerPrint = new juce::DynamicObject();
    headerPrint.getDynamicObject()->setProperty ("labels", document["labels"]);

    if (auto* keys = document["keys"].getArray())
    {
        for (const auto& entry : *keys)
        {
            const auto id = entry["id"].toString();
            auto key = std::make_unique<PanelKey> (entry["label"].toString());
            key->setName (id);
            key->setComponentID (id);
            key->setTitle (titles.count (id) > 0 ? titles.at (id) : id);
            key->getProperties().set ("art", id);
            key->setBounds (hardware::world (entry["center"], entry["size"]));
            if (id == "compareA" || id == "compareB")
            {
                key->setToggleable (true);
                key->setRadioGroupId (compareGroup, juce::dontSendNotification);
            }

            key->onClick = [this, id]
            {
                if (id == "compareA")          history.switchTo (SettingsHistory::Slot::a);
                else if (id == "compareB")     history.switchTo (SettingsHistory::Slot::b);
                else if (id == "compareCopy")  history.copyToOther();
                else if (id == "historyUndo")  history.undo();
                else if (id == "historyRedo")  history.redo();
                // Runs the timer's update now, so the panel need not wait for the next tick to
                // follow the history.
                timerCallback();
            };
            canvas.addAndMakeVisible (*key);
            headerKeys.push_back (std::move (key));
        }
    }
}

// Null when the header document has no key of that id; updateHeaderKeys allows for this with every
// key it looks up.
juce::TextButton* VoiceEditor::headerKey (const juce::String& id) const
{
    for (auto& key : headerKeys)
        if (key->getComponentID() == id)
            return key.get();
    return nullptr;
}

void VoiceEditor::updateHeaderKeys()
{
    const bool onA = history.activeSlot() == SettingsHistory::Slot::a;
    if (auto* a = headerKey ("compareA"))
        a->setToggleState (onA, juce::dontSendNotification);
    if (auto* b = headerKey ("compareB"))
        b->setToggleState (! onA, juce::dontSendNotification);
    const juce::String copyTitle (onA ? "Copy A to B" : "Copy B to A");
    if (auto* copy = headerKey ("compareCopy"); copy != nullptr && copy->getTitle() != copyTitle)
        copy->setTitle (copyTitle);

    // A key that cannot act keeps its legend unlit, and its description says
    // so. It stays enabled: the framework leaves disabled controls out of
    // the accessibility tree, and a screen reader should still find it.
    const auto showAction = [] (juce::TextButton* key, bool possible, const juce::String& what)
    {
        if (key == nullptr)
            return;
        // A key without the property counts as able to act: a first call with true changes
        // nothing, and one with false stores it and repaints.
        if ((bool) key->getProperties().getWithDefault ("canAct", true) != possible)
        {
            key->getProperties().set ("canAct", possible);
            key->repaint();
        }
        // readingOf shows this same description in the value readout for the undo and redo keys.
        if (key->getDescription() != what)
            key->setDescription (what);
    };
    showAction (headerKey ("historyUndo"), history.canUndo(), history.canUndo() ? history.undoName() : "nothing to undo");
    showAction (headerKey ("historyRedo"), history.canRedo(), history.canRedo() ? history.redoName() : "nothing to redo");
}

void VoiceEditor::showSelectorMenu (Choice& box)
{
    juce::PopupMenu menu;
    for (int i = 0; i < box.getNumItems(); ++i)
    {
        const auto itemId = box.getItemId (i);
        // Menu and box share their item ids, so the result can be selected as it is. 0 is left to
        // mean that the menu was dismissed.
        menu.addItem (itemId, box.getItemText (i), true, itemId == box.getSelectedId());
    }

    // The call returns at once and the editor may close while the menu is open, so the callback
    // holds a safe pointer to the box and does not capture the editor.
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (box.selector.get()),
                        [safeBox = juce::Component::SafePointer<juce::ComboBox> (&box), steps = &history] (int result)
                        {
                            // The box lives no longer than the processor that owns the history.
                            if (safeBox != nullptr && result != 0)
                                steps->record ([&] { safeBox->setSelectedId (result, juce::sendNotificationSync); });
                        });
}

void VoiceEditor::broadcastModel()
{
    const auto model = (int) rawValue ("compMode");
    // Makes repeated calls cheap: properties are written and the module repainted only when the
    // model has changed.
    if (model == lastModel)
        return;

    lastModel = model;
    for (auto& rotary : rotaries)
        rotary->getProperties().set ("model", model);
    for (auto& toggle : toggles)
        toggle->getProperties().set ("model", model);
    for (auto& choice : choices)
        for (auto& button : choice->buttons)
            button->getProperties().set ("model", model);

    // The Opto panel photograph is drawn over the whole compressor panel
    // region, which reaches one pixel further than the module's controls.
    repaintCanvasRect (compressorModuleArea().getUnion (hardware::compressorPanel()));
}

void VoiceEditor::synchroniseChoices()
{
    for (auto& choice : choices)
    {
        const auto value = rawValue (choice->id.toRawUTF8());

        if (choice->selector != nullptr && value != choice->lastValue) // a NaN is always new
        {
            choice->lastValue = value;
            // Five items make four steps, so value 3 puts the dial at 0.75. For the body frequency
            // the count starts at the first detent: were that option 2, value 4 would give 0.5,
            // and value 1 would give -0.25, held at 0.
            const auto detentSteps = (float) (choice->getNumItems() - 1);
            choice->selector->position = choice->id == "bodyFreq"
                ? juce::jlimit (0.0f, 1.0f, (value - (float) hardware::bodyFreqFirstDetentOption) / detentSteps)
                : value / detentSteps;
            // The dial may sit inside nested groups, so its area is converted to canvas
            // coordinates, with a margin for what is drawn beyond its bounds.
            repaintCanvasRect (canvas.getLocalArea (choice->selector.get(), choice->selector->getLocalBounds()).expanded (25));
            // The handler is null while there is no accessibility element for the dial, and then
            // there is nobody to tell.
            if (auto* handler = choice->selector->getAccessibilityHandler())
                handler->notifyAccessibilityEvent (juce::AccessibilityEvent::valueChanged);
        }

        // Read on each call, whether or not the dial moved. With nothing selected the index is -1,
        // which matches no key, so all of them go dark.
        const auto selected = choice->getSelectedItemIndex();
        for (size_t k = 0; k < choice->buttons.size(); ++k)
            choice->buttons[k]->setToggleState ((int) k == selected, juce::dontSendNotification);
    }
}

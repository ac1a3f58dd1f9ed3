// What the controls do beyond the framework's mouse gestures: the parameter
// menu on a right-click, the keyboard with its focus order and focus mark, and
// the readings the value readout shows.
#include "../VoiceEditor.h"

#include "../art/LayoutUnits.h"
#include "../faceplate/Faceplate.h"
#include "../look/HardwareFonts.h"

#include <algorithm>
#include <map>
#include <tuple>

namespace
{
// Hosts print a hyphen; the panel prints a real minus sign.
juce::String withMinusSign (const juce::String& text)
{
    return text.startsWithChar ('-') ? juce::String::charToString ((juce::juce_wchar) 0x2212) + text.substring (1) : text;
}

constexpr int resetToDefaultItem = 1;

juce::Component* findBelow (juce::Component& parent, const juce::String& componentID)
{
    for (auto* child : parent.getChildren())
    {
        if (child->getComponentID() == componentID)
            return child;
        if (auto* found = findBelow (*child, componentID))
            return found;
    }
    return nullptr;
}

int arrowDirection (const juce::KeyPress& key)
{
    if (key.isKeyCode (juce::KeyPress::upKey) || key.isKeyCode (juce::KeyPress::rightKey))
        return 1;
    if (key.isKeyCode (juce::KeyPress::downKey) || key.isKeyCode (juce::KeyPress::leftKey))
        return -1;
    return 0;
}

// The panel's sections, in reading order: the preset row at the top, the
// modules from the left, and the row below them. A control belongs to the
// module whose section switch is nearest across.
class PanelSections
{
public:
    explicit PanelSections (const std::vector<std::unique_ptr<VoiceEditor::Toggle>>& toggles)
    {
        for (auto& toggle : toggles)
            if (const auto id = toggle->getName(); id.endsWith ("On"))
                switches.push_back ({ id, toggle->getBounds().getCentreX() });
    }

    int count() const { return (int) switches.size() + 2; }

    int sectionAt (juce::Point<int> centre) const
    {
        if (centre.y < modules.getY())
            return 0;
        if (centre.y > modules.getBottom())
            return count() - 1;
        const auto nearest = std::min_element (switches.begin(), switches.end(), [&] (const Switch& a, const Switch& b)
                                               { return std::abs (a.x - centre.x) < std::abs (b.x - centre.x); });
        return 1 + (int) (nearest - switches.begin());
    }

    juce::String title (int section) const
    {
        if (section == 0)
            return "Presets, compare and history";
        if (section == count() - 1)
            return "Input and output";
        static const std::map<juce::String, juce::String> moduleNames {
            { "preOn", "Preamp" }, { "tapeOn", "Tape" }, { "compOn", "Compressor" },
            { "toneOn", "Tone equaliser" }, { "dsOn", "De-esser" }, { "airOn", "Air band" },
        };
        const auto& id = switches[(size_t) section - 1].id;
        const auto name = moduleNames.find (id);
        return name != moduleNames.end() ? name->second : id;
    }

private:
    struct Switch
    {
        juce::String id;
        int x;
    };
    std::vector<Switch> switches;
    const juce::Rectangle<int> modules = hardware::compressorPanel();
};

// A screen reader walks named groups, a module or a row of keys at a time, in
// the order the keyboard walks the controls. The controls move into the
// groups but keep their places on the canvas, and the groups let the mouse
// through.
void groupForScreenReaders (VoiceEditor& editor, const PanelSections& sections)
{
    std::vector<std::vector<juce::Component*>> members ((size_t) sections.count());
    auto& focusOrder = editor.focusOrder;
    for (auto* control : focusOrder)
        members[(size_t) sections.sectionAt (control->getBounds().getCentre())].push_back (control);
    for (auto& reading : editor.meterReadings)
        members[(size_t) sections.sectionAt (reading->getBounds().getCentre())].push_back (reading.get());

    const auto unionOf = [] (const std::vector<juce::Component*>& controls)
    {
        juce::Rectangle<int> area;
        for (auto* control : controls)
            area = area.isEmpty() ? control->getBounds() : area.getUnion (control->getBounds());
        return area;
    };
    const auto readingPosition = [&focusOrder] (juce::Component* control)
    {
        const auto found = std::find (focusOrder.begin(), focusOrder.end(), control);
        return found != focusOrder.end() ? (int) (found - focusOrder.begin()) + 1 : (int) focusOrder.size() + 1;
    };

    for (int section = 0; section < sections.count(); ++section)
    {
        auto& controls = members[(size_t) section];
        if (controls.empty())
            continue;

        auto& module = *editor.groups.emplace_back (std::make_unique<ControlGroup> (sections.title (section), unionOf (controls)));
        module.setExplicitFocusOrder (readingPosition (controls.front()));
        editor.canvas.addAndMakeVisible (module);

        for (auto* control : controls)
        {
            control->setExplicitFocusOrder (readingPosition (control));
            module.adopt (*control);
        }

        // A choice's keys, each a radio button, in a group of their own named for the parameter.
        for (auto& choice : editor.choices)
        {
            if (choice->buttons.empty() || choice->buttons.front()->getParentComponent() != &module)
                continue;

            std::vector<juce::Component*> keys;
            for (auto& key : choice->buttons)
                keys.push_back (key.get());
            auto& row = *editor.groups.emplace_back (std::make_unique<ControlGroup> (choice->getTitle(), unionOf (keys)));
            row.setExplicitFocusOrder (readingPosition (keys.front()));
            module.addAndMakeVisible (row);
            for (auto* key : keys)
                row.adopt (*key);
        }
    }
}
} // namespace

juce::RangedAudioParameter* VoiceEditor::parameterOf (juce::Component& control) const
{
    if (std::find (focusOrder.begin(), focusOrder.end(), &control) == focusOrder.end())
        return nullptr;

    // A selector is named for what it is; the others for their parameter.
    const auto* selector = dynamic_cast<HardwareSelector*> (&control);
    return processor.parameters.getParameter (selector != nullptr ? selector->id : control.getName());
}

juce::Component* VoiceEditor::findControl (const juce::String& id)
{
    return findBelow (*this, id);
}

ValueReadout::Reading VoiceEditor::readingOf (juce::Component& control) const
{
    // A header key: its name, and the slot's preset or what it would take back.
    if (std::find_if (headerKeys.begin(), headerKeys.end(), [&control] (auto& key) { return key.get() == &control; }) != headerKeys.end())
    {
        const auto id = control.getComponentID();
        if (id == "compareA" || id == "compareB")
            return { control.getTitle(), history.slotIdentity (id == "compareA" ? SettingsHistory::Slot::a : SettingsHistory::Slot::b).name };
        return { control.getTitle(), control.getDescription() };
    }

    auto* parameter = parameterOf (control);
    if (parameter == nullptr)
        return {};

    auto value = withMinusSign (parameter->getCurrentValueAsText());
    if (parameter->getLabel().isNotEmpty())
        value << " " << parameter->getLabel();
    return { parameter->getName (80), value };
}

void VoiceEditor::setAsGesture (juce::RangedAudioParameter& parameter, float normalisedValue)
{
    history.record ([&]
    {
        parameter.beginChangeGesture();
        parameter.setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, normalisedValue));
        parameter.endChangeGesture();
    });
}

void VoiceEditor::showParameterMenu (juce::Component& control)
{
    auto* parameter = parameterOf (control);
    if (parameter == nullptr)
        return;

    // The host's menu carries automation, MIDI learn and the like. A host
    // that answers with an empty menu offers nothing to show.
    if (auto* context = getHostContext())
    {
        if (auto hostMenu = context->getContextMenuForParameter (parameter);
            hostMenu != nullptr && hostMenu->getEquivalentPopupMenu().getNumItems() > 0)
        {
            hostMenu->showNativeMenu (getMouseXYRelative());
            return;
        }
    }

    const auto reading = readingOf (control);
    juce::PopupMenu menu;
    menu.addItem (-1, reading.name + " " + reading.value, false);
    menu.addItem (resetToDefaultItem, "Reset to default");
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&control),
                        [editor = juce::Component::SafePointer<VoiceEditor> (this), id = parameter->getParameterID()] (int result)
                        {
                            if (editor != nullptr && result == resetToDefaultItem)
                                if (auto* target = editor->processor.parameters.getParameter (id))
                                    editor->setAsGesture (*target, target->getDefaultValue());
                        });
}

bool VoiceEditor::controlKeyPressed (juce::Component& control, const juce::KeyPress& key)
{
    auto* parameter = parameterOf (control);
    if (parameter == nullptr)
        return false;

    const auto modifiers = key.getModifiers();
    const bool plain = ! (modifiers.isCommandDown() || modifiers.isCtrlDown() || modifiers.isAltDown());
    if (! plain)
        return false;

    // One key press, one step: a selector's step moves its box, then its parameter.
    bool used = false;
    history.record ([&] { used = stepControl (control, *parameter, key); });

    if (used)
        readout.show (control, juce::Time::getMillisecondCounterHiRes());
    return used;
}

bool VoiceEditor::stepControl (juce::Component& control, juce::RangedAudioParameter& parameterToStep, const juce::KeyPress& key)
{
    auto* parameter = &parameterToStep;
    const auto modifiers = key.getModifiers();
    bool used = false;
    if (key.isKeyCode (juce::KeyPress::homeKey))
    {
        setAsGesture (*parameter, parameter->getDefaultValue());
        used = true;
    }
    else if (const auto direction = arrowDirection (key); direction != 0)
    {
        if (dynamic_cast<Rotary*> (&control) != nullptr)
        {
            const auto step = modifiers.isShiftDown() ? fineKnobStep : knobStep;
            setAsGesture (*parameter, parameter->getValue() + (float) direction * step);
            used = true;
        }
        else if (auto* selector = dynamic_cast<HardwareSelector*> (&control); selector != nullptr && selector->onStep)
        {
            selector->onStep (direction);
            used = true;
        }
    }
    else if (key.isKeyCode (juce::KeyPress::spaceKey))
    {
        if (dynamic_cast<Toggle*> (&control) != nullptr)
        {
            setAsGesture (*parameter, parameter->getValue() >= 0.5f ? 0.0f : 1.0f);
            used = true;
        }
        else if (auto* optionKey = dynamic_cast<juce::TextButton*> (&control); optionKey != nullptr && optionKey->onClick)
        {
            optionKey->onClick();
            used = true;
        }
    }
    return used;
}

bool VoiceEditor::keyPressed (const juce::KeyPress& key)
{
    const auto modifiers = key.getModifiers();
    using juce::ModifierKeys;
    if (key == juce::KeyPress ('z', ModifierKeys::commandModifier, 0))
    {
        history.undo();
        timerCallback();
        return true;
    }
    if (key == juce::KeyPress ('z', ModifierKeys::commandModifier | ModifierKeys::shiftModifier, 0)
        || key == juce::KeyPress ('y', ModifierKeys::commandModifier, 0))
    {
        history.redo();
        timerCallback();
        return true;
    }

    if (! key.isKeyCode (juce::KeyPress::tabKey) || modifiers.isCommandDown() || modifiers.isCtrlDown() || modifiers.isAltDown())
        return false; // the host's

    moveFocus (modifiers.isShiftDown() ? -1 : 1);
    return true;
}

void VoiceEditor::moveFocus (int direction)
{
    if (focusOrder.empty())
        return;

    const auto count = (int) focusOrder.size();
    const auto current = std::find (focusOrder.begin(), focusOrder.end(), juce::Component::getCurrentlyFocusedComponent());
    const auto next = current == focusOrder.end()
        ? (direction > 0 ? 0 : count - 1)
        : ((int) (current - focusOrder.begin()) + direction + count) % count;

    repaint (focusMarkArea());
    markedControl = focusOrder[(size_t) next];
    markedControl->grabKeyboardFocus();
    repaint (focusMarkArea());
}

void VoiceEditor::globalFocusChanged (juce::Component* focused)
{
    // The mark shows only the focus that the keyboard moved.
    if (markedControl != nullptr && markedControl != focused)
    {
        repaint (focusMarkArea());
        markedControl = nullptr;
    }
}

void VoiceEditor::arrangeFocusOrder()
{
    for (auto& rotary : rotaries)
        focusOrder.push_back (rotary.get());
    for (auto& toggle : toggles)
        focusOrder.push_back (toggle.get());
    for (auto& choice : choices)
    {
        if (choice->selector != nullptr)
            focusOrder.push_back (choice->selector.get());
        for (auto& key : choice->buttons)
            focusOrder.push_back (key.get());
    }
    focusOrder.push_back (&presetBox);
    for (auto& button : actionButtons)
        focusOrder.push_back (button.get());
    for (auto& key : headerKeys)
        focusOrder.push_back (key.get());

    // Panel order: the preset row at the top, then module by module from the
    // left, each from top to bottom, then the row below the modules.
    const PanelSections sections (toggles);
    struct Place
    {
        juce::Component* control;
        int section, line, x, y;
        auto key() const { return std::tie (section, line, x, y); }
    };
    std::vector<Place> places;
    for (auto* control : focusOrder)
    {
        const auto centre = control->getBounds().getCentre();
        places.push_back ({ control, sections.sectionAt (centre), 0, centre.x, centre.y });
    }

    // Controls on one line sit within a few pixels of the line's first.
    constexpr int sameLine = 24;
    std::sort (places.begin(), places.end(), [] (const Place& a, const Place& b)
               { return std::tie (a.section, a.y) < std::tie (b.section, b.y); });
    for (size_t i = 1, first = 0; i < places.size(); ++i)
    {
        auto& place = places[i];
        const auto& start = places[first];
        const auto onStartLine = place.section == start.section && place.y - start.y <= sameLine;
        place.line = onStartLine ? start.line : start.line + 1;
        if (! onStartLine)
            first = i;
    }
    std::sort (places.begin(), places.end(), [] (const Place& a, const Place& b) { return a.key() < b.key(); });

    focusOrder.clear();
    for (auto& place : places)
        focusOrder.push_back (place.control);

    // Clicks leave the keyboard focus alone, so that the host keeps its keys
    // while the knobs are played with the mouse; a click on the bare panel
    // gives the editor the focus, and Tab then walks the controls.
    for (auto* control : focusOrder)
    {
        control->setWantsKeyboardFocus (true);
        control->setMouseClickGrabsKeyboardFocus (false);
    }
    setWantsKeyboardFocus (true);
    juce::Desktop::getInstance().addFocusChangeListener (this);

    groupForScreenReaders (*this, sections);
}


juce::Rectangle<int> VoiceEditor::focusMarkArea() const
{
    if (markedControl == nullptr)
        return {};
    const auto scale = (float) getWidth() / hardware::visibleCanvasWidth;
    return getLocalArea (markedControl, markedControl->getLocalBounds()).expanded (juce::roundToInt (8.0f * scale) + 2);
}

void VoiceEditor::paintFocusMark (juce::Graphics& g) const
{
    if (markedControl == nullptr)
        return;

    // Four gold corner brackets, like the registration marks of the print.
    const auto scale = (float) getWidth() / hardware::visibleCanvasWidth;
    const auto area = focusMarkArea().toFloat().reduced (1.0f);
    const auto arm = juce::jmin (14.0f * scale, area.getWidth() / 3.0f, area.getHeight() / 3.0f);
    const auto thickness = juce::jmax (1.5f, 2.5f * scale);

    const std::tuple<juce::Point<float>, float, float> cornersAndArms[] {
        { area.getTopLeft(), 1.0f, 1.0f }, { area.getTopRight(), -1.0f, 1.0f },
        { area.getBottomLeft(), 1.0f, -1.0f }, { area.getBottomRight(), -1.0f, -1.0f }
    };
    juce::Path corners;
    for (auto [corner, dx, dy] : cornersAndArms)
    {
        corners.startNewSubPath (corner.translated (dx * arm, 0.0f));
        corners.lineTo (corner);
        corners.lineTo (corner.translated (0.0f, dy * arm));
    }
    g.setColour (hardware::gold);
    g.strokePath (corners, juce::PathStrokeType (thickness, juce::PathStrokeType::mitered, juce::PathStrokeType::square));
}

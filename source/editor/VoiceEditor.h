#pragma once

#include "../history/SettingsHistory.h"
#include "../presets/VoicePresetLibrary.h"
#include "../processor/VoiceProcessor.h"
#include "art/ArtPreloader.h"
#include "art/ArtResources.h"
#include "controls/ControlAccessibility.h"
#include "controls/ParameterControl.h"
#include "look/HardwareLook.h"
#include "look/HardwareSelector.h"
#include "readout/ValueReadout.h"

#include <memory>
#include <vector>

// The plug-in's window: a photographed rack unit built from the compiled-in
// layout document. Every control sits on one 2000 x 1280 canvas that is
// scaled into the editor, so the window resizes at a fixed aspect ratio.
class VoiceEditor : public juce::AudioProcessorEditor,
                    public juce::Timer,
                    public ParameterControlOwner,
                    private juce::FocusChangeListener
{
public:
    explicit VoiceEditor (VoiceProcessor&);
    ~VoiceEditor() override;

    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;

    // The 30 Hz tick: meters, preset display, compressor model, choices.
    void timerCallback() override;

    // Preset browser.
    void refreshPresets();
    void selectPreset (int itemId);
    void showPresetResult (const juce::Result&);
    void browsePreset (int delta);
    void savePreset();
    void loadPreset();

    // Right-click on a control: the host's menu for its parameter where the
    // host offers one, else our own with the value and "Reset to default".
    void showParameterMenu (juce::Component& control) override;

    // Keys on a focused control: arrows step, Space switches, Home resets.
    bool controlKeyPressed (juce::Component& control, const juce::KeyPress&) override;

    // Tab and Shift+Tab move the focus through the controls in panel order;
    // Ctrl+Z undoes, Ctrl+Shift+Z and Ctrl+Y redo.
    bool keyPressed (const juce::KeyPress&) override;

    // The parameter a control moves, or none.
    juce::RangedAudioParameter* parameterOf (juce::Component& control) const override;

    void setAsGesture (juce::RangedAudioParameter&, float normalisedValue) override;

    void beginUserStep() override;
    void endUserStep (const juce::String& burstKey) override;

    // The control with this component ID, in whichever group it sits; for
    // tests and tools that drive the editor as a user would. Null if none.
    juce::Component* findControl (const juce::String& id);

    // Where SAVE proposes to write: the preset's name, without the characters
    // file systems refuse, in the preset folder.
    juce::File suggestedPresetFile() const;

    // The printed scales' clearance check on this editor's layout: appends
    // one line per problem and is true exactly when problems is still empty
    // afterwards. A diagnostic the plug-in never runs; it is defined in the
    // layout check library, which its callers link.
    bool scaleClearancesValid (juce::String& problems) const;

    struct Rotary : ValueControl<juce::Slider>
    {
        juce::String id;
        std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;
    };

    struct Toggle : ParameterControl<juce::ToggleButton>
    {
        // However it is clicked (mouse, keyboard, a screen reader), the click
        // is one step: it begins here, before the attachment moves the
        // parameter, and ends in onClick, after it.
        using ParameterControl<juce::ToggleButton>::clicked;
        void clicked (const juce::ModifierKeys&) override;

        std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> attachment;
    };

    // A choice parameter: an invisible combo box that the stepped selector or
    // the row of keys drives.
    struct Choice : juce::ComboBox
    {
        juce::String id;
        float lastValue = -999.0f;
        std::unique_ptr<HardwareSelector> selector;
        std::vector<std::unique_ptr<juce::TextButton>> buttons;
        std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> attachment;
        std::unique_ptr<juce::ParameterAttachment> valueAttachment;
    };

    // A meter on an opaque layer of its own beneath the controls, over the
    // meter's repaint area: a moving meter repaints only the faceplate under
    // it and itself, and the editor's own paint is left out.
    struct MeterLayer : juce::Component
    {
        MeterLayer (VoiceEditor&, const char* key, const float& shown, bool reduction);
        void paint (juce::Graphics&) override;

        VoiceEditor& editor;
        const char* key;
        const float& shown;
        bool reduction;
    };

    VoiceProcessor& processor;
    SettingsHistory& history; // the processor's: it outlives the editor

private:
    // Declared first, so the decoded art outlives the controls that draw it;
    // the density claim before the preloader, which decodes at that density.
    hardware::FullDensityClaim photographDensity;
    hardware::ArtPreloader art;

public:
    // The controls and the window's state in construction order, open so that
    // tests and tools can inspect and drive the editor as a user would.
    HardwareLook look;
    ControlCanvas canvas;
    std::vector<std::unique_ptr<Rotary>> rotaries;
    std::vector<std::unique_ptr<Toggle>> toggles;
    std::vector<std::unique_ptr<Choice>> choices;
    PresetDisplay presetBox;
    VoicePresetLibrary library;
    std::vector<std::unique_ptr<juce::TextButton>> actionButtons;
    std::vector<std::unique_ptr<juce::TextButton>> headerKeys; // A, B, COPY, UNDO, REDO
    ValueReadout readout;
    std::vector<std::unique_ptr<ControlGroup>> groups; // for screen readers: the modules, each selector's row of keys
    std::vector<std::unique_ptr<MeterReading>> meterReadings;
    std::vector<std::unique_ptr<MeterLayer>> meterLayers;
    std::vector<juce::Component*> focusOrder; // panel order: module by module, then the bottom row
    juce::Component::SafePointer<juce::Component> markedControl; // focused from the keyboard
    juce::Array<juce::File> presetFiles;
    std::unique_ptr<juce::FileChooser> chooser;
    bool chooserOpen = false;
    juce::String presetMessage;
    int presetMessageTicks = 0;
    juce::var layout;
    juce::var headerPrint; // the header keys' legends, printed like the layout's
    int lastModel = -1;
    float shownInputPeak = 0.0f, shownOutputPeak = 0.0f, shownCompReduction = 0.0f, shownDsReduction = 0.0f;
    int meterReadingTicks = 0;
    int openUserSteps = 0; // begun by this editor's controls and not yet ended

private:
    // The faceplate photograph, with the Opto panel in that model, scaled once
    // to the window's pixels: repaints copy it instead of resampling the art.
    // drawBackground copies the part under `area` (editor pixels) into a
    // context whose origin sits at `origin` in the editor, first scaling the
    // faceplate anew if the window's size, the model or the scale painted at
    // changed.
    void drawBackground (juce::Graphics&, juce::Rectangle<int> area, juce::Point<int> origin);
    void paintBackground (int width, int height, int model);
    juce::Image backgroundStore, background; // background: the window-sized part of the store
    int backgroundModel = -1;
    juce::Image photograph; // at canvas density or above: the faceplate, with the Opto panel in that model
    int photographModel = -1;

    void addRotary (const juce::String& id, const juce::var& regions);
    void addChoice (const juce::String& id, const juce::var& entry, const juce::var& regions);
    void addToggle (const juce::String& id, const juce::var& entry, const juce::var& regions);
    void addPresetControls();
    void addHeaderKeys();
    void updateHeaderKeys();
    juce::TextButton* headerKey (const juce::String& id) const;
    void showSelectorMenu (Choice&);
    void arrangeFocusOrder();
    void addMeterReadings();
    void addMeterLayers();
    juce::Rectangle<int> meterRepaintArea (const char* key) const; // in canvas pixels
    void moveFocus (int direction);
    // What a key does to a control; true when it did something.
    bool stepControl (juce::Component& control, juce::RangedAudioParameter&, const juce::KeyPress&);
    void globalFocusChanged (juce::Component*) override;
    void paintFocusMark (juce::Graphics&) const;
    juce::Rectangle<int> focusMarkArea() const;
    ValueReadout::Reading readingOf (juce::Component& control) const;

    // One save or load dialog; its chosen file goes through `action`.
    using PresetFileAction = juce::Result (*) (VoicePresetLibrary&, const juce::File&);
    void openPresetDialog (const juce::String& title, const juce::File& start, int dialogFlags, PresetFileAction action);

    // Tick steps.
    void updateMeters();
    void updatePresetDisplay();
    // What the preset display shows: a message for its few seconds, else the
    // preset's name with the mark for changed settings.
    juce::String presetDisplayText (const juce::String& modifiedMark) const;
    void broadcastModel();
    void synchroniseChoices();

    // The editor area that covers a rectangle of canvas pixels, and its repaint.
    juce::Rectangle<int> editorArea (juce::Rectangle<int> canvasArea) const;
    void repaintCanvasRect (juce::Rectangle<int> canvasArea);
    juce::AffineTransform canvasTransform() const;
    float rawValue (const char* id) const;

    JUCE_DECLARE_WEAK_REFERENCEABLE (VoiceEditor)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VoiceEditor)
};

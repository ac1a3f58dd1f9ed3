#pragma once

#include "../processor/VoiceProcessor.h"

#include <deque>
#include <functional>
#include <vector>

// The editor's compare slots and undo history for one processor. It lives
// beside the processor, so that both outlive the editor, and only on the
// message thread: the audio thread never sees it, and nothing of it is saved
// with the session.
//
// A step is whatever changed between the start and the end of one user
// action: the values it moved, the preset identity, the compare slots.
// Automation and program changes from the host are no steps of their own
// (one that lands during a user action, such as a knob held while another
// parameter plays, becomes part of it); a host's state restore starts
// everything over.
class SettingsHistory : public ProcessorCompanion
{
public:
    enum class Slot { a, b };

    explicit SettingsHistory (VoiceProcessor&);

    // The processor's history, made on first use.
    static SettingsHistory& of (VoiceProcessor&);

    // Around one user action. Pairs may nest; the outermost pair makes the
    // step, and only when something changed. A step ending with the same
    // non-empty burst key as the previous one, within burstMs of it, joins
    // that step: the wheel steps of one control.
    void beginStep();
    void endStep (const juce::String& burstKey = {});

    template <typename Action>
    void record (Action&& action, const juce::String& burstKey = {})
    {
        beginStep();
        action();
        endStep (burstKey);
    }

    bool canUndo();
    bool canRedo();
    void undo();
    void redo();

    // What the next undo or redo takes back or does again ("Preamp drive",
    // "Load Forward Lead", "Switch to B"); empty when there is none.
    juce::String undoName();
    juce::String redoName();

    // The slot the current settings belong to.
    Slot activeSlot();

    // Stores the current settings in the active slot and brings back the
    // other: every parameter that differs is set in a change gesture of its
    // own, then the slot's preset identity. One step.
    void switchTo (Slot);

    // The active slot's settings into the other slot. One step.
    void copyToOther();

    // The preset identity a slot holds: the current one for the active slot.
    PresetIdentity slotIdentity (Slot);

    static constexpr int maximumSteps = 100;
    static constexpr double burstMs = 600.0;

    // Milliseconds; replaceable so that tests control the bursts.
    std::function<double()> clock = [] { return juce::Time::getMillisecondCounterHiRes(); };

    // Every parameter's normalised value, the preset identity and the
    // factory program last chosen, which the saved state records.
    struct Settings
    {
        std::vector<float> values;
        PresetIdentity identity;
        int program = 0;
    };

private:
    struct Comparison
    {
        Slot active = Slot::a;
        Settings other;
    };

    struct Change
    {
        int index;
        float before, after;
    };

    struct Step
    {
        std::vector<Change> changes;
        PresetIdentity identityBefore, identityAfter;
        int programBefore = 0, programAfter = 0;
        Comparison comparisonBefore, comparisonAfter;
        juce::String name, burstKey;
        double endedMs = 0.0;
    };

    Settings current() const;
    void apply (const Settings&);
    void showProgram (int program);
    void moveStep (std::deque<Step>& from, std::deque<Step>& to, bool forward);
    void takeBack (const Step&, bool forward);
    Step stepBetween (const Settings& before, const Comparison& comparisonBefore) const;
    juce::String nameOf (const Step&) const;
    bool joinsLastStep (const Step&) const;

    // A host's restore since the last look drops the history and starts the
    // comparison over from the restored settings, as slot A.
    void catchUpWithHost();
    void startOver();

    VoiceProcessor& processor;
    juce::uint32 seenRestores = 0;
    Comparison comparison;
    std::deque<Step> undoSteps, redoSteps;

    int openSteps = 0;
    Settings openBefore;
    Comparison openComparison;
    juce::uint32 openRestores = 0;
};

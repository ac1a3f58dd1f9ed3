/*
 * Keeps undo and redo as two stacks of differences between snapshots of the processor's
 * parameters, preset identity and program, together with an A/B comparison. An outermost beginStep
 * takes the snapshot, the matching endStep turns what differs into a step, and undo or redo writes
 * one side of that step back and moves it to the opposite stack. The comparison stores just the
 * inactive slot, because the active slot's settings are the live ones in the processor. Host
 * restores are noticed by polling a counter, so public calls check it before they rely on the
 * stacks or the comparison.
 */
#include "SettingsHistory.h"

#include <algorithm>

namespace
{
bool same (const PresetIdentity& a, const PresetIdentity& b)
{
    return a.name == b.name && a.origin == b.origin && a.signature == b.signature;
}

bool sameSettings (const SettingsHistory::Settings& a, const SettingsHistory::Settings& b)
{
    return a.values == b.values && same (a.identity, b.identity) && a.program == b.program;
}

juce::String slotName (SettingsHistory::Slot slot)
{
    return slot == SettingsHistory::Slot::a ? "A" : "B";
}

SettingsHistory::Slot otherSlot (SettingsHistory::Slot slot)
{
    return slot == SettingsHistory::Slot::a ? SettingsHistory::Slot::b : SettingsHistory::Slot::a;
}

void setInGesture (juce::AudioProcessorParameter& parameter, float value)
{
    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost (value);
    parameter.endChangeGesture();
}
} // namespace

// The first snapshot is taken here, so the owner's parameters must already exist.
SettingsHistory::SettingsHistory (VoiceProcessor& owner) : processor (owner)
{
    startOver();
}

SettingsHistory& SettingsHistory::of (VoiceProcessor& processor)
{
    if (auto* history = dynamic_cast<SettingsHistory*> (processor.companion.get()))
        return *history;

    // The reference is bound before the move, which empties made but leaves the object at the same
    // address.
    auto made = std::make_unique<SettingsHistory> (processor);
    auto& history = *made;
    processor.companion = std::move (made);
    return history;
}

SettingsHistory::Settings SettingsHistory::current() const
{
    Settings settings;
    for (const auto* parameter : processor.getParameters())
        settings.values.push_back (parameter->getValue());
    settings.identity = processor.presetIdentity();
    settings.program = processor.currentProgram;
    return settings;
}

void SettingsHistory::apply (const Settings& settings)
{
    const auto& parameters = processor.getParameters();
    // Stops at the shorter of the two lists. Parameters already at their value are skipped, so the
    // host sees no empty gestures.
    for (size_t i = 0; i < settings.values.size() && i < (size_t) parameters.size(); ++i)
        if (parameters[(int) i]->getValue() != settings.values[i])
            setInGesture (*parameters[(int) i], settings.values[i]);
    processor.setPresetIdentity (settings.identity);
    showProgram (settings.program);
}

// The program the state records, and the host's display of it.
void SettingsHistory::showProgram (int program)
{
    // The exchange returns the previous program, so the host's display is refreshed just when the
    // number really changes.
    if (processor.currentProgram.exchange (program) != program)
        processor.updateHostDisplay();
}

void SettingsHistory::catchUpWithHost()
{
    if (processor.hostRestoreCount() != seenRestores)
        startOver();
}

void SettingsHistory::startOver()
{
    seenRestores = processor.hostRestoreCount();
    undoSteps.clear();
    redoSteps.clear();
    // Both slots start out equal: the inactive one gets a copy of the live settings.
    comparison = { Slot::a, current() };
}

//==============================================================================
void SettingsHistory::beginStep()
{
    catchUpWithHost();
    // Only the outermost call takes the snapshot; a nested one just raises the depth, or the step
    // would lose what changed before it.
    if (openSteps++ > 0)
        return;

    openBefore = current();
    openComparison = comparison;
    openRestores = seenRestores;
}

void SettingsHistory::endStep (const juce::String& burstKey)
{
    if (openSteps == 0 || --openSteps > 0)
        return;

    // A host's restore during the action leaves nothing to take back.
    catchUpWithHost();
    // Compared with the count at the outermost begin, because a nested call or a query such as
    // canUndo may already have noticed the restore and advanced seenRestores.
    if (openRestores != seenRestores)
        return;

    auto step = stepBetween (openBefore, openComparison);
    const bool changedNothing = step.changes.empty() && same (step.identityBefore, step.identityAfter)
                                && step.programBefore == step.programAfter
                                && step.comparisonBefore.active == step.comparisonAfter.active
                                && sameSettings (step.comparisonBefore.other, step.comparisonAfter.other);
    if (changedNothing)
        return;

    step.burstKey = burstKey;
    step.endedMs = clock();
    // Reached only by an action that changed something, so an empty one keeps the redo stack.
    redoSteps.clear();

    if (joinsLastStep (step))
    {
        auto& last = undoSteps.back();
        for (const auto& change : step.changes)
        {
            const auto known = std::find_if (last.changes.begin(), last.changes.end(),
                                             [&change] (const Change& c) { return c.index == change.index; });
            // The first before value is kept: 0.2 to 0.3 followed by 0.3 to 0.4 becomes 0.2 to
            // 0.4, and one undo returns to 0.2.
            if (known != last.changes.end())
                known->after = change.after;
            else
                last.changes.push_back (change);
        }
        last.identityAfter = step.identityAfter;
        last.programAfter = step.programAfter;
        last.comparisonAfter = step.comparisonAfter;
        last.endedMs = step.endedMs;
        // Named again because a burst that grows from one parameter to two no longer fits a single
        // parameter's name.
        last.name = nameOf (last);
        return;
    }

    step.name = nameOf (step);
    undoSteps.push_back (std::move (step));
    // Drops the oldest step. Since recording clears redo and undo only moves steps across, both
    // stacks together stay within the limit.
    if ((int) undoSteps.size() > maximumSteps)
        undoSteps.pop_front();
}

bool SettingsHistory::joinsLastStep (const Step& step) const
{
    // The window runs from the latest joined end, not the first: ends at 0, 500 and 1000 ms all
    // join, though the last is more than 600 ms after the first.
    return step.burstKey.isNotEmpty() && ! undoSteps.empty() && undoSteps.back().burstKey == step.burstKey
           && step.endedMs - undoSteps.back().endedMs <= burstMs;
}

SettingsHistory::Step SettingsHistory::stepBetween (const Settings& before, const Comparison& comparisonBefore) const
{
    const auto after = current();
    Step step;
    for (size_t i = 0; i < before.values.size() && i < after.values.size(); ++i)
        if (before.values[i] != after.values[i])
            step.changes.push_back ({ (int) i, before.values[i], after.values[i] });

    step.identityBefore = before.identity;
    step.identityAfter = after.identity;
    step.programBefore = before.program;
    step.programAfter = after.program;
    step.comparisonBefore = comparisonBefore;
    step.comparisonAfter = comparison;
    return step;
}

juce::String SettingsHistory::nameOf (const Step& step) const
{
    // Tested first, since a switch usually changes values and identity too and would otherwise be
    // named as a load or by its parameters.
    if (step.comparisonBefore.active != step.comparisonAfter.active)
        return "Switch to " + slotName (step.comparisonAfter.active);
    if (step.changes.empty() && ! sameSettings (step.comparisonBefore.other, step.comparisonAfter.other))
        return "Copy " + slotName (step.comparisonAfter.active) + " to " + slotName (otherSlot (step.comparisonAfter.active));
    if (! same (step.identityBefore, step.identityAfter))
        return "Load " + step.identityAfter.name;
    if (step.changes.size() == 1)
        return processor.getParameters()[step.changes.front().index]->getName (80);
    return juce::String ((int) step.changes.size()) + " settings";
}

//==============================================================================
bool SettingsHistory::canUndo()
{
    catchUpWithHost();
    return ! undoSteps.empty();
}

bool SettingsHistory::canRedo()
{
    catchUpWithHost();
    return ! redoSteps.empty();
}

juce::String SettingsHistory::undoName()
{
    return canUndo() ? undoSteps.back().name : juce::String();
}

juce::String SettingsHistory::redoName()
{
    return canRedo() ? redoSteps.back().name : juce::String();
}

void SettingsHistory::undo() { moveStep (undoSteps, redoSteps, false); }
void SettingsHistory::redo() { moveStep (redoSteps, undoSteps, true); }

void SettingsHistory::moveStep (std::deque<Step>& from, std::deque<Step>& to, bool forward)
{
    // Nothing is taken back or done again while a user action is under way.
    catchUpWithHost();
    if (from.empty() || openSteps > 0)
        return;
    auto step = std::move (from.back());
    from.pop_back();
    takeBack (step, forward);
    to.push_back (std::move (step));
}

// Writes absolute values for the recorded parameters only, so others that moved since, by
// automation for example, stay where they are.
void SettingsHistory::takeBack (const Step& step, bool forward)
{
    const auto& parameters = processor.getParameters();
    for (const auto& change : step.changes)
        if (auto* parameter = parameters[change.index]; parameter->getValue() != (forward ? change.after : change.before))
            setInGesture (*parameter, forward ? change.after : change.before);

    // A step that left the identity alone leaves it alone now: the modified
    // mark follows the values.
    if (! same (step.identityBefore, step.identityAfter))
        processor.setPresetIdentity (forward ? step.identityAfter : step.identityBefore);
    showProgram (forward ? step.programAfter : step.programBefore);

    comparison = forward ? step.comparisonAfter : step.comparisonBefore;
}

//==============================================================================
SettingsHistory::Slot SettingsHistory::activeSlot()
{
    catchUpWithHost();
    return comparison.active;
}

PresetIdentity SettingsHistory::slotIdentity (Slot slot)
{
    // The condition runs first, so a pending restore has reset the comparison before its other
    // slot is read.
    return slot == activeSlot() ? processor.presetIdentity() : comparison.other.identity;
}

void SettingsHistory::switchTo (Slot slot)
{
    if (slot == activeSlot())
        return;

    record ([this, slot]
    {
        // Must be captured before apply overwrites the live values. With A live at 0.2 and B
        // stored at 0.7, the parameter ends at 0.7, B is active and 0.2 is stored for A.
        auto here = current();
        apply (comparison.other);
        comparison = { slot, std::move (here) };
    });
}

void SettingsHistory::copyToOther()
{
    // No parameter moves, so the step consists of the comparison before and after. If the slots
    // already match, no step is made.
    record ([this] { comparison.other = current(); });
}

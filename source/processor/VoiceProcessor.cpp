/*
 * Connects the host's calls to the audio engine and to the session state. Each audio block,
 * bypassed or not, goes through process(), which hands the engine a settings snapshot and then
 * copies its meter readings into atomics for other threads to load. Saving, restoring and preset
 * marks are passed on to session, whose writing lock keeps the parameters, the program number and
 * the preset identity in step.
 */
#include "VoiceProcessor.h"

#include "../editor/VoiceEditor.h"
#include "../state/FactoryPrograms.h"
#include "../state/StateTree.h"

#include <utility>

namespace
{
// One pointer per thread, so processors made at the same time on different threads cannot be
// mistaken for each other. It does not own the processor.
thread_local VoiceProcessor* newestProcessor = nullptr;
}

VoiceProcessor::VoiceProcessor()
    : AudioProcessor (BusesProperties()
                          .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                          .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      parameters (*this, nullptr, stateTree::type, layout())
{
    // Finds each parameter's atomic once, in the order of param::table, so that reading a value
    // later needs no search by ID.
    for (int i = 0; i < param::count; ++i)
        rawValues[(size_t) i] = parameters.getRawParameterValue (param::table[(size_t) i].id);

    // A new instance presents the first factory program, whose values are the defaults.
    markPreset ("Warm Lead", "factory:0");

    newestProcessor = this;
}

VoiceProcessor::~VoiceProcessor()
{
    // A processor made later on this thread may have taken the place already; its entry must
    // survive this one's end.
    if (newestProcessor == this)
        newestProcessor = nullptr;
}

VoiceProcessor* VoiceProcessor::takeNewestMadeOnThisThread() noexcept
{
    return std::exchange (newestProcessor, nullptr);
}

const juce::String VoiceProcessor::getName() const { return "Quillarex"; }

void VoiceProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    engine.prepare (sampleRate, samplesPerBlock);
    // Asked only after prepare(), so the host hears the latency of the engine as now set up.
    setLatencySamples (engine.latency());
}

void VoiceProcessor::releaseResources() {}

// Hosts call this when they stop processing, before an export among others,
// so that what follows starts as from a fresh instance.
void VoiceProcessor::reset() { engine.reset(); }

bool VoiceProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto in = layouts.getMainInputChannelSet();
    const auto out = layouts.getMainOutputChannelSet();
    // Input and output must match: mono to mono or stereo to stereo, but not mono to stereo. A
    // disabled main bus is neither, so it is refused.
    return in == out && (out == juce::AudioChannelSet::mono() || out == juce::AudioChannelSet::stereo());
}

void VoiceProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    process (buffer, false);
}

void VoiceProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    process (buffer, true);
}

void VoiceProcessor::process (juce::AudioBuffer<float>& buffer, bool hostBypass)
{
    // Host bypass is a flag for the engine, not a way round it, so the meters below are refreshed
    // in bypassed blocks too.
    engine.process (buffer, settings(), hostBypass);
    inputPeak.store (engine.inputPeak);
    outputPeak.store (engine.outputPeak);
    compReduction.store (engine.compReduction);
    dsReduction.store (engine.dsReduction);
}

double VoiceProcessor::getTailLengthSeconds() const { return 0.5; }
bool VoiceProcessor::acceptsMidi() const { return false; }
bool VoiceProcessor::producesMidi() const { return false; }

juce::AudioProcessorEditor* VoiceProcessor::createEditor() { return new VoiceEditor (*this); }
bool VoiceProcessor::hasEditor() const { return true; }

int VoiceProcessor::getCurrentProgram() { return currentProgram; }
void VoiceProcessor::changeProgramName (int, const juce::String&) {}

void VoiceProcessor::set (const juce::String& id, float value)
{
    if (auto* parameter = parameters.getParameter (id))
    {
        parameter->beginChangeGesture();
        // Hosts deal in normalised values, so the plain value is converted first. The gesture
        // around it lets a host record the change as one edit.
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
        parameter->endChangeGesture();
    }
}

void VoiceProcessor::getStateInformation (juce::MemoryBlock& destination)
{
    session.write (destination, currentProgram.load());
}

void VoiceProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // Refused data is not counted, as nothing changed.
    if (restoreSettings (data, sizeInBytes))
        ++hostRestores;
}

bool VoiceProcessor::restoreSettings (const void* data, int sizeInBytes)
{
    return session.restore (data, sizeInBytes, [this] (juce::int64 storedProgram)
    {
        // Limited while still 64 bits wide, since narrowing first could turn a huge number into a
        // valid index. With four programs, 9 becomes 3 and -1 becomes 0.
        currentProgram = (int) juce::jlimit<juce::int64> (0, getNumPrograms() - 1, storedProgram);
    });
}

void VoiceProcessor::markPreset (const juce::String& name, const juce::String& origin) { session.markPreset (name, origin); }
void VoiceProcessor::setPresetIdentity (const PresetIdentity& identity) { session.setIdentity (identity); }
PresetIdentity VoiceProcessor::presetIdentity() const { return session.identity(); }
juce::String VoiceProcessor::presetSignature() const { return session.signature(); }

int VoiceProcessor::getNumPrograms() { return factoryPrograms::count(); }

const juce::String VoiceProcessor::getProgramName (int index)
{
    return index >= 0 && index < getNumPrograms() ? factoryPrograms::at (index).name : "?";
}

void VoiceProcessor::setCurrentProgram (int index)
{
    if (index < 0 || index >= getNumPrograms())
        return;

    // One writer of the state at a time: a host's restore on its own thread
    // waits until the program and its identity are both in place.
    const juce::ScopedLock writing (session.writingLock());
    // markPreset() below takes this lock again, which works because it is re-entrant.
    currentProgram = index;

    // The reset is not a user gesture: hosts record only the program's own values.
    for (auto* parameter : getParameters())
        parameter->setValueNotifyingHost (parameter->getDefaultValue());

    const auto& program = factoryPrograms::at (index);
    for (const auto& setting : program.values)
        set (setting.id, setting.value);

    // Comes after all values are set, because the signature is taken from what the parameters hold
    // at this moment.
    markPreset (program.name, "factory:" + juce::String (index));
    updateHostDisplay();
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new VoiceProcessor();
}

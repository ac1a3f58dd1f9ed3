#include "VoiceProcessor.h"

#include "../editor/VoiceEditor.h"
#include "../state/StateTree.h"

#include <utility>

namespace
{
thread_local VoiceProcessor* newestProcessor = nullptr;
}

VoiceProcessor::VoiceProcessor()
    : AudioProcessor (BusesProperties()
                          .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                          .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      parameters (*this, nullptr, stateTree::type, layout())
{
    for (int i = 0; i < param::count; ++i)
        rawValues[(size_t) i] = parameters.getRawParameterValue (param::table[(size_t) i].id);

    // A new instance presents the first factory program, whose values are the defaults.
    markPreset ("Warm Lead", "factory:0");

    newestProcessor = this;
}

VoiceProcessor::~VoiceProcessor()
{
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
    setLatencySamples (engine.latency());
}

void VoiceProcessor::releaseResources() {}

bool VoiceProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto in = layouts.getMainInputChannelSet();
    const auto out = layouts.getMainOutputChannelSet();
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
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
        parameter->endChangeGesture();
    }
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new VoiceProcessor();
}

#include "../processor/VoiceProcessor.h"

namespace
{
struct ProgramValue
{
    param::Index parameter;
    float value; // plain units: percent, dB, choice index
};

struct FactoryProgram
{
    const char* name;
    std::initializer_list<ProgramValue> values; // applied in this order on top of the defaults
};

// Each program starts from all defaults; the order of the values is the order
// of the change gestures a host records.
const FactoryProgram programs[] {
    { "Warm Lead", {} },
    { "Clean Detail",
      { { param::preMode, 2 }, { param::drive, 8 }, { param::tape, 0 }, { param::compMode, 1 },
        { param::comp, 20 }, { param::clarity, 0.5f }, { param::top, 1 }, { param::air, 8 },
        { param::makeup, 0.5f } } },
    { "Forward Lead",
      { { param::preMode, 1 }, { param::drive, 30 }, { param::tape, 18 }, { param::compMode, 0 },
        { param::comp, 52 }, { param::makeup, 3 }, { param::body, 1.5f }, { param::clarity, 2 },
        { param::top, 2 }, { param::ds, 45 }, { param::air, 22 } } },
    { "Crush / Stress",
      { { param::preMode, 1 }, { param::drive, 85 }, { param::tape, 75 }, { param::compMode, 2 },
        { param::comp, 85 }, { param::makeup, 6 }, { param::clarity, 3 }, { param::top, 3 },
        { param::ds, 65 }, { param::air, 50 }, { param::output, -3 } } },
};

constexpr int programCount = (int) std::size (programs);

bool isProgram (int index) { return index >= 0 && index < programCount; }
} // namespace

int VoiceProcessor::getNumPrograms()
{
    return programCount;
}

void VoiceProcessor::setCurrentProgram (int index)
{
    if (! isProgram (index))
        return;

    // One writer of the state at a time: a host's restore on its own thread
    // waits until the program and its identity are both in place.
    const juce::ScopedLock writing (stateWriting);
    currentProgram = index;

    // The reset is not a user gesture: hosts record only the program's own values.
    for (auto* parameter : getParameters())
        parameter->setValueNotifyingHost (parameter->getDefaultValue());

    const auto& program = programs[index];
    for (const auto& setting : program.values)
        set (param::table[(size_t) setting.parameter].id, setting.value);

    markPreset (program.name, "factory:" + juce::String (index));
    updateHostDisplay();
}

const juce::String VoiceProcessor::getProgramName (int index)
{
    return isProgram (index) ? programs[index].name : "?";
}

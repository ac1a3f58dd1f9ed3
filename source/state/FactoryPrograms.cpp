#include "../processor/VoiceProcessor.h"

// Placeholder programs: replaced by the four factory programs.
void VoiceProcessor::setCurrentProgram (int index)
{
    if (index >= 0 && index < getNumPrograms())
        currentProgram = index;
}

const juce::String VoiceProcessor::getProgramName (int index)
{
    static const char* const names[] { "Warm Lead", "Program 2", "Program 3", "Program 4" };
    return index >= 0 && index < 4 ? names[index] : "?";
}

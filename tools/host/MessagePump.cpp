#include "MessagePump.h"

#include <juce_events/juce_events.h>

namespace juce
{
// The framework's Linux message loop step; its timed loop is compiled only
// where modal loops are allowed, which a plug-in's shared code disallows.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

void pumpMessages (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + milliseconds;
    while (juce::Time::getMillisecondCounterHiRes() < end)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
}

void pumpUntilIdle()
{
    constexpr double quietMilliseconds = 20.0, longestMilliseconds = 2000.0;
    const auto start = juce::Time::getMillisecondCounterHiRes();
    auto lastBusy = start;

    for (auto now = start; now - lastBusy < quietMilliseconds && now - start < longestMilliseconds;
         now = juce::Time::getMillisecondCounterHiRes())
    {
        if (juce::dispatchNextMessageOnSystemQueue (true))
            lastBusy = now;
        else
            juce::Thread::sleep (1);
    }
}

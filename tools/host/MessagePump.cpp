#include "MessagePump.h"

#include <juce_events/juce_events.h>

#include <algorithm>

#if JUCE_LINUX
 #include <juce_events/native/juce_linux_EventLoopInternal.h>

 #include <poll.h>

 #include <cmath>
 #include <vector>
#endif

namespace juce
{
// The framework's message loop step; its timed loop is compiled only
// where modal loops are allowed, which a plug-in's shared code disallows.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
double now() { return juce::Time::getMillisecondCounterHiRes(); }

// Sleeps until a descriptor of the loop has something to read, or until the
// deadline. The descriptors are the framework's message queue, which its
// timer thread posts to whenever a timer is due, the X connection, and those
// the hosted plug-in registers through the VST3 run loop: this wakes for
// every message, event and timer, and costs nothing in between.
void waitForEvents (double deadline)
{
   #if JUCE_LINUX
    std::vector<pollfd> polled;
    for (auto fd : juce::LinuxEventLoopInternal::getRegisteredFds())
        polled.push_back ({ fd, POLLIN, 0 });

    const auto timeout = (int) std::ceil (deadline - now());
    if (timeout > 0)
        poll (polled.data(), (nfds_t) polled.size(), timeout);
   #else
    // The Windows build pumps only in its checks under Wine, where a short
    // sleep is cheap enough.
    juce::ignoreUnused (deadline);
    juce::Thread::sleep (1);
   #endif
}
} // namespace

void pumpMessages (int milliseconds)
{
    const auto end = now() + milliseconds;
    while (now() < end)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            waitForEvents (end);
}

void pumpUntilIdle()
{
    constexpr double quietMilliseconds = 20.0, longestMilliseconds = 2000.0;
    const auto start = now();
    auto lastBusy = start;

    for (auto time = start; time - lastBusy < quietMilliseconds && time - start < longestMilliseconds; time = now())
    {
        if (juce::dispatchNextMessageOnSystemQueue (true))
            lastBusy = time;
        else
            waitForEvents (std::min (lastBusy + quietMilliseconds, start + longestMilliseconds));
    }
}

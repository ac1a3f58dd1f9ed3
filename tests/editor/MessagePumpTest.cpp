#include "MessagePump.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <thread>

// The pump sleeps on the loop's descriptors between messages; it must still
// wake for a timer when nothing else happens, and for a message posted from
// another thread, or the editor's tick and the host's calls would stall.
namespace
{
struct CountingTimer : juce::Timer
{
    void timerCallback() override { ++calls; }
    int calls = 0;
};
} // namespace

TEST (MessagePump, WakesForTimersAndForMessagesFromOtherThreads)
{
    CountingTimer tick;
    tick.startTimerHz (30);
    pumpMessages (500);
    tick.stopTimer();
    EXPECT_GE (tick.calls, 5); // about 15 on an idle machine

    std::atomic<bool> served { false };
    std::thread poster ([&] {
        std::this_thread::sleep_for (std::chrono::milliseconds (50));
        juce::MessageManager::callAsync ([&] { served = true; });
    });
    pumpMessages (1000);
    poster.join();
    EXPECT_TRUE (served);
}

TEST (MessagePump, UntilIdleServesWhatWasPostedWhileATimerTicks)
{
    CountingTimer tick;
    tick.startTimerHz (30);
    bool served = false;
    juce::MessageManager::callAsync ([&] { served = true; });
    pumpUntilIdle();
    EXPECT_TRUE (served);
}

#include "Processor.h"
#include "history/SettingsHistory.h"

#include <benchmark/benchmark.h>

#if defined(__GLIBC__)
 #include <malloc.h>
#endif

// What the compare slots and the undo history cost on the message thread: a
// switch between two programs' settings, one undo and redo of a knob step,
// and the heap that a full history of 100 switches holds.
namespace
{
void switchSlots (benchmark::State& state)
{
    VoiceProcessor processor;
    auto& history = SettingsHistory::of (processor);
    history.switchTo (SettingsHistory::Slot::b);
    history.record ([&] { processor.setCurrentProgram (3); });

    for (auto _ : state)
    {
        history.switchTo (SettingsHistory::Slot::a);
        history.switchTo (SettingsHistory::Slot::b);
    }
    state.SetItemsProcessed (2 * state.iterations()); // switches
}

void undoAndRedo (benchmark::State& state)
{
    VoiceProcessor processor;
    auto& history = SettingsHistory::of (processor);
    history.record ([&] { processor.set ("drive", 60.0f); });

    for (auto _ : state)
    {
        history.undo();
        history.redo();
    }
    state.SetItemsProcessed (2 * state.iterations());
}

#if defined(__GLIBC__)
// Heap bytes a full history holds, each of its steps a switch that moves
// every parameter and the preset identity: the largest step there is.
void fullHistoryMemory (benchmark::State& state)
{
    for (auto _ : state)
    {
        VoiceProcessor processor;
        auto& history = SettingsHistory::of (processor);
        history.switchTo (SettingsHistory::Slot::b);
        history.record ([&] { processor.setCurrentProgram (3); });

        const auto before = mallinfo2().uordblks;
        for (int i = 0; i < SettingsHistory::maximumSteps; ++i)
            history.switchTo (i % 2 == 0 ? SettingsHistory::Slot::a : SettingsHistory::Slot::b);
        const auto held = (double) (mallinfo2().uordblks - before);
        state.counters["bytes"] = held;
        state.counters["bytes_per_step"] = held / SettingsHistory::maximumSteps;
    }
}
BENCHMARK (fullHistoryMemory)->Iterations (1);
#endif
} // namespace

BENCHMARK (switchSlots)->Unit (benchmark::kMicrosecond);
BENCHMARK (undoAndRedo)->Unit (benchmark::kMicrosecond);

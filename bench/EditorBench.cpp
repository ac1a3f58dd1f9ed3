#include "HardwareEditor.h"
#include "MessagePump.h"
#include "Processor.h"
#include "X11Display.h"

#include <benchmark/benchmark.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <atomic>
#include <chrono>
#include <iostream>
#include <thread>

#include <time.h>

// What a user feels of the editor: the time from asking for it to its first
// complete paint, its repaints, its idle tick and the memory it holds. The
// editor paints into a software image, as its window does on Linux.
namespace
{
using Clock = std::chrono::steady_clock;

double millisecondsSince (Clock::time_point start)
{
    return std::chrono::duration<double, std::milli> (Clock::now() - start).count();
}

long residentMegabytes()
{
    const auto status = juce::File ("/proc/self/status").loadFileAsString();
    return (long) (status.fromFirstOccurrenceOf ("VmRSS:", false, false).trim().getLargeIntValue() / 1024);
}

// Paints the editor, or the part of it given, as its window would.
void paintArea (juce::Component& editor, juce::Rectangle<int> area)
{
    juce::Image image (juce::Image::RGB, editor.getWidth(), editor.getHeight(), false);
    juce::Graphics g (image);
    g.reduceClipRegion (area);
    editor.paintEntireComponent (g, true);
}

// The editor's knob for a parameter.
juce::Slider* findKnob (VoiceEditor& editor, const juce::String& parameterID)
{
    for (auto& rotary : editor.rotaries)
        if (rotary->id == parameterID)
            return rotary.get();
    return nullptr;
}

// Long enough for every image of the art to be decoded.
constexpr int longIdleMilliseconds = 8000;

// One-shot figures of a fresh process: nothing is decoded and no font is
// loaded before the first editor. The display connection is open already,
// as it is in any host that shows windows.
void reportOpeningAndClosing (VoiceProcessor& processor)
{
    juce::Desktop::getInstance().getDisplays();
    const auto before = residentMegabytes();
    const auto start = Clock::now();
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
    const auto built = millisecondsSince (start);
    paintArea (*editor, editor->getLocalBounds());
    const auto firstPaint = millisecondsSince (start);
    const auto open = residentMegabytes();
    std::cout << "createEditor to constructed:      " << juce::String (built, 1) << " ms\n"
              << "createEditor to first full paint: " << juce::String (firstPaint, 1) << " ms at 1600 x 927"
              << std::endl;

    // The first drag of a knob that nobody touched for a long while.
    pumpMessages (longIdleMilliseconds);
    const auto settled = residentMegabytes(); // every image decoded by now
    auto* drive = findKnob (dynamic_cast<VoiceEditor&> (*editor), "drive");
    const auto dragStart = Clock::now();
    drive->setValue (drive->getValue() + 10.0, juce::sendNotificationSync);
    paintArea (*editor, editor->getLocalArea (drive, drive->getLocalBounds()));
    const auto lateDrag = millisecondsSince (dragStart);

    editor.reset();
    pumpMessages (100);
    const auto closed = residentMegabytes();

    std::cout << "first drag after a long idle:     " << juce::String (lateDrag, 2) << " ms\n"
              << "resident memory: " << before << " MB before, " << open << " MB at the first paint, " << settled
              << " MB once all art is decoded, " << closed << " MB after the editor closed\n";

    // Closed right after its first paint, while the filmstrips still decode:
    // the decoders stop at their next row instead of finishing a strip.
    editor.reset (processor.createEditorIfNeeded());
    paintArea (*editor, editor->getLocalBounds());
    const auto closeStart = Clock::now();
    editor.reset();
    std::cout << "closing while the art decodes:    " << juce::String (millisecondsSince (closeStart), 2) << " ms"
              << std::endl;
}

struct OpenEditor
{
    OpenEditor() : editor (processor.createEditorIfNeeded()) {}

    VoiceEditor& voiceEditor() { return dynamic_cast<VoiceEditor&> (*editor); }

    VoiceProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
};

// One editor for all the benchmarks, closed before the framework shuts down.
std::unique_ptr<OpenEditor> openEditor;

OpenEditor& shared()
{
    if (openEditor == nullptr)
        openEditor = std::make_unique<OpenEditor>();
    return *openEditor;
}

void fullRepaint (benchmark::State& state)
{
    auto& editor = *shared().editor;
    editor.setSize ((int) state.range (0), juce::roundToInt ((double) state.range (0) * 1080.0 / 1864.0));
    for (auto _ : state)
        paintArea (editor, editor.getLocalBounds());
}

// A live resize: every frame has a new size, so the scaled faceplate is made
// again; in the FET model and in the Opto model, whose panel covers part of it.
void resizeRepaint (benchmark::State& state)
{
    auto& open = shared();
    auto& editor = *open.editor;
    auto& model = *open.processor.parameters.getParameter ("compMode");
    model.setValueNotifyingHost (model.convertTo0to1 ((float) state.range (0)));
    int width = 1500;
    for (auto _ : state)
    {
        width = width >= 1700 ? 1500 : width + 7;
        editor.setSize (width, juce::roundToInt (width * 1080.0 / 1864.0));
        paintArea (editor, editor.getLocalBounds());
    }
    model.setValueNotifyingHost (model.getDefaultValue());
}

void idleTick (benchmark::State& state)
{
    auto& editor = shared().voiceEditor();
    for (auto _ : state)
        editor.timerCallback();
}

// A meter that moves: the tick notices it and its small area is repainted.
void meterUpdate (benchmark::State& state)
{
    auto& open = shared();
    auto& editor = open.voiceEditor();
    editor.setSize (1600, 927);
    const auto meters = editor.layout["meters"];
    const auto area = hardware::world (meters["compReduction"]["center"], meters["compReduction"]["size"]).expanded (3);
    const auto onScreen = (area.toFloat().translated (-68.0f, -100.0f) * (1600.0f / 1864.0f)).getSmallestIntegerContainer();
    float reduction = 0.0f;
    for (auto _ : state)
    {
        open.processor.compReduction = reduction = reduction > 20.0f ? 0.0f : reduction + 0.5f;
        editor.timerCallback();
        paintArea (editor, onScreen);
    }
}

// One step of a knob drag: the value moves and the knob's area is repainted.
void knobDrag (benchmark::State& state)
{
    auto& editor = shared().voiceEditor();
    editor.setSize (1600, 927);
    auto* knob = findKnob (editor, state.range (0) == 0 ? "drive" : "comp");
    const auto area = editor.getLocalArea (knob, knob->getLocalBounds());
    double value = 0.0;
    for (auto _ : state)
    {
        value = value >= 100.0 ? 0.0 : value + 1.0;
        knob->setValue (value, juce::sendNotificationSync);
        paintArea (editor, area);
    }
}

// The CPU time of the calling thread, in seconds.
double threadCpuSeconds()
{
    timespec time {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &time);
    return (double) time.tv_sec + (double) time.tv_nsec * 1.0e-9;
}

// The demo vocal played through the processor in real time on a thread of its
// own, as a host's audio callback, round and round.
class Playback
{
public:
    explicit Playback (VoiceProcessor& processorToFeed) : processor (processorToFeed)
    {
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatReader> reader (
            wav.createReaderFor (new juce::FileInputStream (juce::File (QUILLAREX_DEMO_VOCAL)), true));
        vocal.setSize (2, (int) reader->lengthInSamples);
        reader->read (&vocal, 0, vocal.getNumSamples(), 0, true, true);
        processor.prepareToPlay (reader->sampleRate, blockSize);
        blockDuration = std::chrono::duration<double> (blockSize / reader->sampleRate);
        thread = std::thread ([this] { run(); });
    }

    ~Playback()
    {
        running = false;
        thread.join();
    }

private:
    void run()
    {
        juce::AudioBuffer<float> block (2, blockSize);
        juce::MidiBuffer noMidi;
        auto due = Clock::now();
        for (int position = 0; running; position = (position + blockSize) % (vocal.getNumSamples() - blockSize))
        {
            for (int channel = 0; channel < 2; ++channel)
                block.copyFrom (channel, 0, vocal, channel, position, blockSize);
            processor.processBlock (block, noMidi);
            due += std::chrono::duration_cast<Clock::duration> (blockDuration);
            std::this_thread::sleep_until (due);
        }
    }

    static constexpr int blockSize = 512;
    VoiceProcessor& processor;
    juce::AudioBuffer<float> vocal;
    std::chrono::duration<double> blockDuration {};
    std::atomic<bool> running { true };
    std::thread thread;
};

// The message thread's CPU per second of wall time with the editor in a window
// of its own, its timer ticking: idle, and with the meters moving on the demo
// vocal. The audio runs on another thread and is not counted.
void messageThreadLoad (benchmark::State& state)
{
    const auto width = (int) state.range (0);
    VoiceProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
    editor->setSize (width, juce::roundToInt (width * 1080.0 / 1864.0));
    editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    editor->setVisible (true);
    const auto playback = state.range (1) != 0 ? std::make_unique<Playback> (processor) : nullptr;
    pumpMessages (3000); // shown, painted, its art decoded and the meters under way

    double cpuSeconds = 0.0, wallSeconds = 0.0;
    for (auto _ : state)
    {
        const auto cpuStart = threadCpuSeconds();
        const auto wallStart = Clock::now();
        pumpMessages (1000);
        cpuSeconds += threadCpuSeconds() - cpuStart;
        wallSeconds += std::chrono::duration<double> (Clock::now() - wallStart).count();
    }
    state.counters["core_percent"] = 100.0 * cpuSeconds / wallSeconds;
    editor.reset();
    pumpUntilIdle();
}
} // namespace

BENCHMARK (fullRepaint)->Arg (1600)->Arg (1864)->Arg (1100)->Unit (benchmark::kMillisecond);
BENCHMARK (resizeRepaint)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);
BENCHMARK (idleTick)->Unit (benchmark::kMicrosecond);
BENCHMARK (meterUpdate)->Unit (benchmark::kMillisecond);
BENCHMARK (knobDrag)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);
BENCHMARK (messageThreadLoad)
    ->ArgsProduct ({ { 1600, 1864 }, { 0, 1 } })
    ->ArgNames ({ "width", "playing" })
    ->Iterations (5)
    ->UseRealTime()
    ->Unit (benchmark::kSecond);

int main (int argc, char** argv)
{
    x11::HeadlessDisplay display;
    x11::installQuietErrorHandler();
    juce::ScopedJuceInitialiser_GUI gui;

    {
        VoiceProcessor processor;
        reportOpeningAndClosing (processor);
    }

    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    openEditor.reset();
    return 0;
}

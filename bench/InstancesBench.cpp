#include "HostedPlugin.h"
#include "HostWindow.h"
#include "MessagePump.h"
#include "X11Display.h"

#include <benchmark/benchmark.h>

#include <array>
#include <stdexcept>

// The memory of a session with many vocal tracks: instances of the built
// bundle, loaded through the framework's VST3 hosting as a DAW loads them,
// each with its editor open in a window of its own. The figures are resident
// memory of the whole process; they are reported, not judged.
namespace
{
constexpr int trackCount = 16;

// Long enough for an editor's art to be decoded, or found decoded already.
constexpr int settleMilliseconds = 8000;

double residentMegabytes()
{
    const auto status = juce::File ("/proc/self/status").loadFileAsString();
    return (double) status.fromFirstOccurrenceOf ("VmRSS:", false, false).trim().getLargeIntValue() / 1024.0;
}

struct Track
{
    Track()
    {
        if (const auto loaded = loadBundle (juce::File (QUILLAREX_VST3_BUNDLE), plugin); loaded.failed())
            throw std::runtime_error (loaded.getErrorMessage().toStdString());
        prepareForPlayback (*plugin.instance, 48000.0, 512);
    }

    ~Track() { closeEditor(); }

    void openEditor()
    {
        editor.reset (plugin.instance->createEditorIfNeeded());
        window = std::make_unique<HostWindow> (*editor);
    }

    void closeEditor()
    {
        window.reset();
        pumpUntilIdle(); // the framework's X11 embedding has calls pending on the editor
        editor.reset();
    }

    HostedPlugin plugin;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    std::unique_ptr<HostWindow> window;
};

void sixteenTracks (benchmark::State& state)
{
    std::array<std::unique_ptr<Track>, trackCount> tracks;
    for (auto _ : state)
    {
        const auto empty = residentMegabytes();
        tracks[0] = std::make_unique<Track>();
        tracks[0]->openEditor();
        pumpMessages (settleMilliseconds);
        const auto one = residentMegabytes();

        for (int i = 1; i < trackCount; ++i)
        {
            tracks[(size_t) i] = std::make_unique<Track>();
            tracks[(size_t) i]->openEditor();
        }
        pumpMessages (settleMilliseconds);
        const auto all = residentMegabytes();

        state.counters["first_track_MB"] = one - empty;
        state.counters["each_further_track_MB"] = (all - one) / (trackCount - 1);
        state.counters["all_open_MB"] = all;

        // A user closes every editor but one and opens them again, a few times over.
        for (int cycle = 1; cycle <= 3; ++cycle)
        {
            for (int i = 1; i < trackCount; ++i)
                tracks[(size_t) i]->closeEditor();
            pumpMessages (1000);
            state.counters["closed_15_cycle" + std::to_string (cycle) + "_MB"] = residentMegabytes();

            for (int i = 1; i < trackCount; ++i)
                tracks[(size_t) i]->openEditor();
            pumpMessages (settleMilliseconds);
            state.counters["reopened_cycle" + std::to_string (cycle) + "_MB"] = residentMegabytes();
        }

        for (auto& track : tracks)
            track.reset();
        pumpMessages (100);
    }
}
} // namespace

BENCHMARK (sixteenTracks)->Iterations (1)->Unit (benchmark::kSecond);

int main (int argc, char** argv)
{
    x11::HeadlessDisplay display;
    x11::installQuietErrorHandler();
    juce::ScopedJuceInitialiser_GUI gui;

    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

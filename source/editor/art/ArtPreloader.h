#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace hardware
{
// Decodes every image of the art on worker threads from the moment the editor
// is built, and keeps the decoded images referenced while the editor lives,
// so that no drag in the middle of a session waits for a 23058-pixel
// filmstrip to decode. The first paint waits only for the panels, lamps and
// keys of the given compressor model: it takes the one frame it shows of
// each knob from its own small decode. The filmstrips follow at a lower
// priority, that model's first, so they do not slow the first paint. The
// images live in the art cache, so a second editor in the process finds
// them decoded; closing cancels what is still decoding and gives back what
// no other editor holds.
class ArtPreloader
{
public:
    explicit ArtPreloader (int compressorModel);
    ~ArtPreloader();

    // Helps decode what the first paint waits for and waits until it is in
    // the cache; the rest goes on in the background.
    void finish();

private:
    void decodeRemaining();
    void decode (int index);

    const juce::StringArray names;
    const int firstPaintCount;
    std::vector<juce::Image> images;
    std::atomic<int> next { 0 };
    std::atomic<bool> closing { false };
    int firstPaintDecoded = 0;
    std::mutex firstPaintLock;
    std::condition_variable firstPaintReady;
    std::vector<std::thread> workers;

    JUCE_DECLARE_NON_COPYABLE (ArtPreloader)
};
} // namespace hardware

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <thread>
#include <vector>

namespace hardware
{
// Decodes every image of the art on worker threads from the moment the editor
// is built, and keeps the decoded images referenced while the editor lives.
// The framework's image cache drops an unreferenced image after a few
// seconds, and decoding a 23058-pixel filmstrip again in the middle of a knob
// drag would stall the window. What the first paint shows for the given
// compressor model is decoded first; the other model's art follows.
class ArtPreloader
{
public:
    explicit ArtPreloader (int compressorModel);
    ~ArtPreloader();

    // Helps decode what the first paint shows and waits until it is in the
    // cache; the rest goes on in the background.
    void finish();

private:
    void decodeRemaining();
    void decode (int index);

    const juce::StringArray names;
    const int firstPaintCount;
    std::vector<juce::Image> images;
    std::atomic<int> next { 0 };
    std::atomic<int> firstPaintDecoded { 0 };
    std::vector<std::thread> workers;

    JUCE_DECLARE_NON_COPYABLE (ArtPreloader)
};
} // namespace hardware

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
// drag would stall the window.
class ArtPreloader
{
public:
    ArtPreloader();
    ~ArtPreloader();

    // Decodes on the calling thread whatever no worker has started yet, then
    // waits for the rest, so that every image is in the cache afterwards.
    void finish();

private:
    void decodeRemaining();

    const juce::StringArray names;
    std::vector<juce::Image> images;
    std::atomic<int> next { 0 };
    std::vector<std::thread> workers;

    JUCE_DECLARE_NON_COPYABLE (ArtPreloader)
};
} // namespace hardware

#pragma once

#include <juce_graphics/juce_graphics.h>

#include <mutex>
#include <unordered_map>

namespace hardware
{
// The decoded art of every editor in the process, shared between instances
// and safe from any thread. Editors decode their art on worker threads, and
// the framework's own image cache cannot take images there: it starts a
// timer, which belongs to the message thread. Nothing expires on its own;
// an editor that closes releases what no other holder still uses.
class ArtCache
{
public:
    static ArtCache& instance();

    // The image stored under the key, or an invalid one.
    juce::Image find (juce::int64 key);

    // Stores the image unless another thread stored one under the key first;
    // returns the one that is kept.
    juce::Image add (juce::int64 key, const juce::Image& image);

    // Drops every image that nothing but the cache refers to.
    void releaseUnused();

    // How many images are held, for tests.
    size_t size();

private:
    ArtCache() = default;

    std::mutex mutex;
    std::unordered_map<juce::int64, juce::Image> images;
};
} // namespace hardware

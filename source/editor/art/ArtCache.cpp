/*
 * Holds one process-wide table of images by key, with a mutex around each access.
 */
#include "ArtCache.h"

namespace hardware
{
ArtCache& ArtCache::instance()
{
    static ArtCache cache;
    return cache;
}

juce::Image ArtCache::find (juce::int64 key)
{
    const std::lock_guard<std::mutex> lock (mutex);
    const auto found = images.find (key);
    return found != images.end() ? found->second : juce::Image();
}

juce::Image ArtCache::add (juce::int64 key, const juce::Image& image)
{
    const std::lock_guard<std::mutex> lock (mutex);
    // If the key is already there, the first image stays and is returned, so callers should use
    // the result.
    return images.try_emplace (key, image).first->second;
}

void ArtCache::releaseUnused()
{
    const std::lock_guard<std::mutex> lock (mutex);
    // A count of 1 means only the table still holds the pixels.
    for (auto it = images.begin(); it != images.end();)
        it = it->second.getReferenceCount() <= 1 ? images.erase (it) : std::next (it);
}

size_t ArtCache::size()
{
    const std::lock_guard<std::mutex> lock (mutex);
    return images.size();
}
} // namespace hardware

#include "ArtPreloader.h"

#include "ArtResources.h"

namespace hardware
{
namespace
{
double primaryDisplayScale()
{
    if (auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        return display->scale;
    return 1.0;
}
} // namespace

ArtPreloader::ArtPreloader()
    : names (artImageNames()), images ((size_t) names.size())
{
    setArtDisplayScale (primaryDisplayScale());

    const auto threads = juce::jlimit (1u, 4u, std::thread::hardware_concurrency());
    for (unsigned i = 0; i < threads; ++i)
        workers.emplace_back ([this] { decodeRemaining(); });
}

ArtPreloader::~ArtPreloader()
{
    next = names.size(); // nothing new starts; what is under way finishes
    for (auto& worker : workers)
        worker.join();
}

void ArtPreloader::finish()
{
    decodeRemaining();
    for (auto& worker : workers)
        worker.join();
    workers.clear();
}

void ArtPreloader::decodeRemaining()
{
    // Each index is taken by exactly one thread, so each slot has one writer.
    for (int i = next++; i < names.size(); i = next++)
        images[(size_t) i] = artImage (names[i]);
}
} // namespace hardware

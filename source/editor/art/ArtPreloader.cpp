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

// Whether the art appears on the panel in this compressor model: the
// compressor's knobs, switch and keys exist in a plain and an Opto variant.
bool shownInModel (const juce::String& name, int model)
{
    const bool opto = name.contains ("_opto");
    const bool hasOptoVariant = name == "knob_comp.jpg" || name == "knob_makeup.jpg"
                             || name.startsWith ("toggle_compOn_") || name.startsWith ("push_compMode_");
    return opto ? model == 1 : ! (hasOptoVariant && model == 1);
}

// Largest first within each part, so the workers finish together.
juce::StringArray firstPaintFirst (int model)
{
    juce::StringArray first, later;
    for (auto& name : artImageNames())
        (shownInModel (name, model) ? first : later).add (name);
    first.addArray (later);
    return first;
}

int countShown (int model)
{
    int count = 0;
    for (auto& name : artImageNames())
        count += shownInModel (name, model) ? 1 : 0;
    return count;
}
} // namespace

ArtPreloader::ArtPreloader (int compressorModel)
    : names (firstPaintFirst (compressorModel)),
      firstPaintCount (countShown (compressorModel)),
      images ((size_t) names.size())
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
    // Takes only first-paint images: anything later would hold up the window.
    for (auto index = next.load(); index < firstPaintCount;)
        if (next.compare_exchange_weak (index, index + 1))
            decode (index);

    while (firstPaintDecoded < firstPaintCount)
        std::this_thread::yield();
}

void ArtPreloader::decodeRemaining()
{
    for (int i = next++; i < names.size(); i = next++)
        decode (i);
}

void ArtPreloader::decode (int index)
{
    // Each index is taken by exactly one thread, so each slot has one writer.
    images[(size_t) index] = artImage (names[index]);
    if (index < firstPaintCount)
        ++firstPaintDecoded;
}
} // namespace hardware

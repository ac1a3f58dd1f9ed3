#include "ArtPreloader.h"

#include "ArtResources.h"

#if JUCE_LINUX
 #include <sys/resource.h>
 #include <sys/syscall.h>
 #include <unistd.h>
#endif

namespace hardware
{
namespace
{
// Whether the art appears on the panel in this compressor model: the
// compressor's knobs, switch and keys exist in a plain and an Opto variant.
bool shownInModel (const juce::String& name, int model)
{
    const bool opto = name.contains ("_opto");
    const bool hasOptoVariant = name == "knob_comp.jpg" || name == "knob_makeup.jpg"
                             || name.startsWith ("toggle_compOn_") || name.startsWith ("push_compMode_");
    return opto ? model == 1 : ! (hasOptoVariant && model == 1);
}

bool isFilmstrip (const juce::String& name) { return name.startsWith ("knob_"); }

// The first paint takes each knob's one frame from its own small decode.
bool firstPaintWaitsFor (const juce::String& name, int model)
{
    return shownInModel (name, model) && ! isFilmstrip (name);
}

// What the first paint waits for, then the model's filmstrips, then the
// rest; largest first within each part, so the workers finish together.
juce::StringArray decodingOrder (int model)
{
    juce::StringArray first, strips, later;
    for (auto& name : artImageNames())
        (firstPaintWaitsFor (name, model) ? first : shownInModel (name, model) ? strips : later).add (name);
    first.addArray (strips);
    first.addArray (later);
    return first;
}

int countFirstPaint (int model)
{
    int count = 0;
    for (auto& name : artImageNames())
        count += firstPaintWaitsFor (name, model) ? 1 : 0;
    return count;
}

// Background decoding yields the cores to the window and the audio.
void lowerThisThreadsPriority()
{
#if JUCE_LINUX
    setpriority (PRIO_PROCESS, (id_t) syscall (SYS_gettid), 10);
#endif
}
} // namespace

ArtPreloader::ArtPreloader (int compressorModel)
    : names (decodingOrder (compressorModel)),
      firstPaintCount (countFirstPaint (compressorModel)),
      images ((size_t) names.size())
{
    const auto threads = juce::jlimit (1u, 4u, std::thread::hardware_concurrency());
    for (unsigned i = 0; i < threads; ++i)
        workers.emplace_back ([this] { decodeRemaining(); });
}

ArtPreloader::~ArtPreloader()
{
    // Nothing new starts, and what is under way stops at its next row.
    next = names.size();
    closing = true;
    for (auto& worker : workers)
        worker.join();

    images.clear();
    releaseUnusedArt();
}

void ArtPreloader::finish()
{
    // Takes only first-paint images: anything later would hold up the window.
    for (auto index = next.load(); index < firstPaintCount;)
        if (next.compare_exchange_weak (index, index + 1))
            decode (index);

    std::unique_lock<std::mutex> lock (firstPaintLock);
    firstPaintReady.wait (lock, [this] { return firstPaintDecoded == firstPaintCount; });
}

void ArtPreloader::decodeRemaining()
{
    bool lowered = false;
    for (int i = next++; i < names.size(); i = next++)
    {
        if (i >= firstPaintCount && ! std::exchange (lowered, true))
            lowerThisThreadsPriority();
        decode (i);
    }
}

void ArtPreloader::decode (int index)
{
    // Each index is taken by exactly one thread, so each slot has one writer.
    images[(size_t) index] = artImage (names[index], closing);
    if (index < firstPaintCount)
    {
        const std::lock_guard<std::mutex> lock (firstPaintLock);
        if (++firstPaintDecoded == firstPaintCount)
            firstPaintReady.notify_all();
    }
}
} // namespace hardware

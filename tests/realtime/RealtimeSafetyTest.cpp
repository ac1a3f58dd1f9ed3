#include "Processor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

// Every allocation in this test binary passes through here, so the audio
// path can be shown to allocate nothing once prepared.
namespace
{
std::atomic<bool> counting { false };
std::atomic<int> allocations { 0 };

void* allocate (std::size_t size)
{
    if (counting.load())
        allocations.fetch_add (1);
    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

struct CountAllocations
{
    CountAllocations()  { allocations = 0; counting = true; }
    ~CountAllocations() { counting = false; }
};
} // namespace

void* operator new (std::size_t size)               { return allocate (size); }
void* operator new[] (std::size_t size)             { return allocate (size); }
void operator delete (void* p) noexcept             { std::free (p); }
void operator delete[] (void* p) noexcept           { std::free (p); }
void operator delete (void* p, std::size_t) noexcept   { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }

TEST (RealtimeSafety, ProcessingAllocatesNothing)
{
    VoiceProcessor processor;
    processor.prepareToPlay (48000.0, 256);

    juce::AudioBuffer<float> stereo (2, 1000), mono (1, 300);
    juce::MidiBuffer midi;
    juce::Random random (7);
    for (auto* buffer : { &stereo, &mono })
        for (int c = 0; c < buffer->getNumChannels(); ++c)
            for (int i = 0; i < buffer->getNumSamples(); ++i)
                buffer->setSample (c, i, random.nextFloat() - 0.5f);

    // Parameter changes between blocks, as automation would make them.
    processor.set ("compMode", 0.0f);
    processor.set ("drive", 80.0f);
    processor.set ("dsMode", 1.0f);

    {
        const CountAllocations scope;
        for (int block = 0; block < 50; ++block)
        {
            // Preamp and tape off long enough for their section to rest, then
            // on again, so it catches up. Only the audio path is counted.
            if (block == 10 || block == 40)
            {
                counting = false;
                processor.set ("preOn", block == 40 ? 1.0f : 0.0f);
                processor.set ("tapeOn", block == 40 ? 1.0f : 0.0f);
                counting = true;
            }

            // A host's reset may come on the audio thread between blocks.
            if (block == 25)
                processor.reset();

            juce::AudioBuffer<float> view (stereo.getArrayOfWritePointers(), 2, 1 + (block * 37) % 1000);
            processor.processBlock (view, midi);
            processor.processBlock (mono, midi);
            processor.processBlockBypassed (view, midi);
        }
    }

    EXPECT_EQ (allocations.load(), 0);
    EXPECT_GT (processor.inputPeak.load(), 0.0f);
}

TEST (RealtimeSafety, CounterSeesAllocations)
{
    // Guards the test above against a counter that never counts.
    const CountAllocations scope;
    auto* p = new int (3);
    delete p;
    EXPECT_EQ (allocations.load(), 1);
}

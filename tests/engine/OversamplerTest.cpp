#include "Processor.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

namespace
{
// The framework's oversampler as the engine used it before: 2 channels, 4x,
// maximum quality, latency rounded to whole samples.
std::unique_ptr<juce::dsp::Oversampling<float>> frameworkOversampler (int maximumBlockSize)
{
    auto o = std::make_unique<juce::dsp::Oversampling<float>> (2, 2, juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, true, true);
    o->initProcessing ((size_t) maximumBlockSize);
    return o;
}
} // namespace

TEST (Oversampler, ReportsTheFrameworksLatency)
{
    voice::Oversampler ours;
    ours.prepare (512);
    EXPECT_EQ (ours.latency(), juce::roundToInt (frameworkOversampler (512)->getLatencyInSamples()));
}

// Same filters, same arithmetic: every oversampled and every returned sample
// equals the framework's bit for bit, in stereo and mono, over blocks of
// changing size, with a bend between up and down so the down path sees
// material of its own, and with a quiet tail where tiny states are flushed.
TEST (Oversampler, MatchesTheFrameworkBitForBit)
{
    constexpr int maximumBlock = 512;
    const int blocks[] { 1, 64, 511, 512, 7, 300 };

    for (int channels : { 2, 1 })
    {
        auto theirs = frameworkOversampler (maximumBlock);
        voice::Oversampler ours;
        ours.prepare (maximumBlock);

        auto left = signals::noise (6000, 0.8f, 3);
        auto right = signals::noise (6000, 0.8f, 4);
        for (size_t i = 4000; i < left.size(); ++i)
        {
            left[i] *= 1.0e-9f; // states below the flush threshold
            right[i] *= 1.0e-9f;
        }

        size_t start = 0;
        for (int k = 0; start + maximumBlock <= left.size(); ++k)
        {
            const int n = blocks[(size_t) k % std::size (blocks)];
            std::vector<float> a (left.begin() + (long) start, left.begin() + (long) start + n);
            std::vector<float> b (right.begin() + (long) start, right.begin() + (long) start + n);
            auto a2 = a, b2 = b;

            float* theirChannels[] { a.data(), b.data() };
            juce::dsp::AudioBlock<float> block (theirChannels, (size_t) channels, (size_t) n);
            auto up = theirs->processSamplesUp (block);
            ours.up (a2.data(), channels > 1 ? b2.data() : nullptr, n);

            for (int c = 0; c < channels; ++c)
                for (int i = 0; i < 4 * n; ++i)
                {
                    ASSERT_EQ (ours.oversampled (c)[i], up.getSample (c, i)) << "up, channel " << c << " of " << channels << ", block " << k << " sample " << i;
                    const float bent = std::tanh (3.0f * up.getSample (c, i));
                    up.setSample (c, i, bent);
                    ours.oversampled (c)[i] = bent;
                }

            theirs->processSamplesDown (block);
            ours.down (a2.data(), channels > 1 ? b2.data() : nullptr, n);
            for (int i = 0; i < n; ++i)
            {
                ASSERT_EQ (a2[(size_t) i], a[(size_t) i]) << "down, left of " << channels << ", block " << k << " sample " << i;
                if (channels > 1)
                {
                    ASSERT_EQ (b2[(size_t) i], b[(size_t) i]) << "down, right, block " << k << " sample " << i;
                }
            }
            start += (size_t) n;
        }
    }
}

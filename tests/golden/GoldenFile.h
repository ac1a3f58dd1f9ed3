#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One scenario's recorded renders. A render's output is kept as every
// `stride`-th sample of each channel plus a fingerprint of all its samples'
// bits; a render whose output is bit-identical to an earlier one of the same
// rate and layout refers to it instead of repeating the samples.
//
// Layout, all little-endian: "QXGOLD01", u32 stride, u32 entry count, then per
// entry u32 rate, u32 channels, u32 block size, u32 length, u64 fingerprint,
// i32 same-as (-1: samples follow, channel after channel, as float32).
namespace golden
{
struct Entry
{
    int rate = 0;
    int channels = 0;
    int blockSize = 0;
    int length = 0;
    std::uint64_t fingerprint = 0;
    int sameAs = -1;
    std::vector<std::vector<float>> samples; // empty when sameAs >= 0
};

struct Recording
{
    int stride = 1;
    std::vector<Entry> entries;

    const Entry* find (int rate, int channels, int blockSize) const;
    const Entry& withSamples (const Entry& entry) const { return entry.sameAs >= 0 ? entries[(size_t) entry.sameAs] : entry; }
};

// FNV-1a over the bits of every sample, channel after channel.
std::uint64_t fingerprint (const std::vector<std::vector<float>>& channels);

std::vector<float> everyNth (const std::vector<float>& x, int stride);

// Returns an empty string, or what went wrong.
std::string save (const Recording& recording, const std::string& path);
std::string load (Recording& recording, const std::string& path);
} // namespace golden

#pragma once

#include "Processor.h"

#include <functional>
#include <string>
#include <vector>

// The recorded scenarios: what the engine is given, block by block, and the
// input it is given it with. Rendering must be fully deterministic, so the
// input comes from our own generator rather than the standard distributions,
// whose output is left to the library.
namespace golden
{
// What one process call sees.
struct Frame
{
    voice::Settings settings;
    bool hostBypass = false;
};

struct Scenario
{
    std::string name;                       // test name and data file name
    std::function<Frame (double)> frameAt;  // position of the block start, 0 <= position < 1
    bool nonFiniteInput = false;            // NaN and infinities spliced into the input
};

const std::vector<Scenario>& scenarios();

constexpr double rates[] { 44100.0, 48000.0, 96000.0 };
constexpr int layouts[] { 1, 2 }; // channel counts: mono, stereo
constexpr int blockSizes[] { 1, 64, 512, 4096 };
constexpr double renderSeconds = 0.25;

int renderLength (double rate);

// The input at `rate`: channel 0 for mono, channels 0 and 1 for stereo.
std::vector<std::vector<float>> input (double rate, int channels, bool nonFinite);

struct Render
{
    std::vector<std::vector<float>> channels;
    bool saturating = false; // some block ran the preamp or tape with a non-zero amount
};

// Prepares a fresh engine for `blockSize` and processes the input in blocks of that size.
Render render (const Scenario& scenario, double rate, int channels, int blockSize);

inline const char* layoutName (int channels) { return channels == 1 ? "mono" : "stereo"; }
} // namespace golden

#pragma once

#include "../Settings.h"

namespace voice
{
// Coefficients of a second-order section, normalised, in double precision.
struct Biquad
{
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
};

// High-pass, body shelf, clarity cut at 250 Hz, clarity bell and top shelf,
// with parameters smoothed and coefficients computed once per chunk. The same
// smoothing also glides the de-esser's sibilance frequency.
class ToneEqualiser
{
public:
    enum Section { highPass, bodyShelf, clarityCut, clarityBell, topShelf, numSections };

    struct Gains       { float highPassHz, bodyDb, clarityDb, topDb; };
    struct Frequencies { float sibilanceHz, bodyHz, clarityHz, topHz; };

    void reset() noexcept;

    // Glide the parameter state towards the snapshot over a chunk of n samples
    // and recompute every section.
    void updateChunk (const Settings& settings, int n, double sampleRate) noexcept;

    // Both channels of a chunk (right is null for mono) in place: each
    // sample times gain[i], filtered, and crossfaded against the unfiltered by
    // the on/off ramp tone[i].
    void process (float* left, float* right, const float* gain, const float* tone, int n) noexcept;

    const Gains& smoothedGains() const noexcept             { return gains; }
    const Frequencies& smoothedFrequencies() const noexcept { return frequencies; }
    const Biquad& section (Section s) const noexcept { return coefficients[s]; }

private:
    Gains gains { 70.0f, 1.0f, 1.0f, 1.5f };
    Frequencies frequencies { 5500.0f, 120.0f, 3000.0f, 10000.0f };
    // The left and right channels' states of one section side by side, so
    // that each step of the filters serves both. Transposed direct form II.
    using DoublePair = double __attribute__ ((vector_size (16)));
    struct State { DoublePair z1 {}, z2 {}; };

    // The sections with active[k] set, in order.
    void run (float* left, float* right, const float* gain, const float* tone, int n, const bool (&active)[numSections]) noexcept;

    Biquad coefficients[numSections];
    State states[numSections];
};
} // namespace voice
